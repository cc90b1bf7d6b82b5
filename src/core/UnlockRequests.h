#pragma once
// Areas newly revealed to the player, for the camera to fly to. Buildings (framework) make the requests and the
// scene's camera focus manager (camera/) serves them, so neither includes the other. A request made while no
// server is up is dropped: a level without a focus manager shows nothing.
//
// The server also tells when a flight takes the view away from the player and when it gives it back; the
// player's controller listens here (it cannot include camera/) to switch its joystick off and on.
#include "platform/scene/Event.h"

class GameObject;

class UnlockRequests {
 public:
  using Server = void (*)(GameObject* area);
  using HoldServer = void (*)(float seconds);
  static void Request(GameObject* area);
  // How long each flight from now on holds its view of the area (seconds; the server's own default until
  // asked); nothing while no server is up.
  static void SetHold(float seconds);
  // The server takes each request at once, in the order made; null stops serving.
  static void Serve(Server server, HoldServer hold = nullptr);
  static Server server();

  static inline Event<> OnTransitionStarted;
  static inline Event<> OnTransitionFinished;
  // True from a flight's OnTransitionStarted to its OnTransitionFinished. What else switches the joystick off
  // (a seat in a vehicle, a popup) leaves it false: a caller waiting out flights asks this, not the joystick.
  static bool flying() { return flying_; }
  // The server's side: the flight's start and end, told to the listeners.
  static void FlightStarted();
  static void FlightFinished();
  // Between games: no server, no listeners.
  static void Reset();

 private:
  static inline bool flying_ = false;
};
