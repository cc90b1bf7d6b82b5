#include "core/UnlockRequests.h"

#include "core/CatchUp.h"
#include "platform/scene/StaticState.h"

namespace {
UnlockRequests::Server gServer = nullptr;
UnlockRequests::HoldServer gHold = nullptr;
}  // namespace

void UnlockRequests::Request(GameObject* area) {
  // Nobody watches the catch-up; its reveals would fly one after the other once the player is back.
  if (area && gServer && !CatchUp::running()) gServer(area);
}

void UnlockRequests::SetHold(float seconds) {
  if (gServer && gHold) gHold(seconds);
}

void UnlockRequests::Serve(Server server, HoldServer hold) {
  gServer = server;
  gHold = server ? hold : nullptr;
}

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
  gHold = nullptr;
  flying_ = false;
  OnTransitionStarted.Clear();
  OnTransitionFinished.Clear();
}

// The server and the flight listeners belong to the level's camera focus manager and player.
REGISTER_STATIC(UnlockRequests, StaticLifetime::SceneLoad, &UnlockRequests::Reset);
