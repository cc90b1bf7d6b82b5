#include "core/UnlockRequests.h"

namespace {
UnlockRequests::Server gServer = nullptr;
}  // namespace

void UnlockRequests::Request(GameObject* area) {
  if (area && gServer) gServer(area);
}

void UnlockRequests::Serve(Server server) { gServer = server; }

UnlockRequests::Server UnlockRequests::server() { return gServer; }

void UnlockRequests::Reset() {
  gServer = nullptr;
  OnTransitionStarted.Clear();
  OnTransitionFinished.Clear();
}
