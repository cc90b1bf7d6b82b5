#include "core/UnlockRequests.h"

#include "platform/scene/StaticState.h"

namespace {
UnlockRequests::Server gServer = nullptr;
}  // namespace

void UnlockRequests::Request(GameObject* area) {
  if (area && gServer) gServer(area);
}

void UnlockRequests::Serve(Server server) { gServer = server; }

UnlockRequests::Server UnlockRequests::server() { return gServer; }

void UnlockRequests::FlightStarted() {
  flying_ = true;
  OnTransitionStarted.Invoke();
}

void UnlockRequests::FlightFinished() {
  flying_ = false;
  OnTransitionFinished.Invoke();
}

void UnlockRequests::Reset() {
  gServer = nullptr;
  flying_ = false;
  OnTransitionStarted.Clear();
  OnTransitionFinished.Clear();
}

// The server and the flight listeners belong to the level's camera focus manager and player.
REGISTER_STATIC(UnlockRequests, StaticLifetime::SceneLoad, &UnlockRequests::Reset);
