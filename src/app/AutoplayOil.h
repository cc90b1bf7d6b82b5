#pragma once
// The bot's oil work, through the joystick as a player would: drive the driller it sits in to the nearest free
// petrol hole and deploy it there (the overlay's DRILL button, as a tap), walk the carried hose to the oil tank,
// and find the garage's pad when a free driller is waiting there.
#include "platform/math/Math.h"

class GameObject;
class OilTank;

class AutoplayOil {
 public:
  // While the player drives a driller or carries a hose that the tank can take this takes the stick for the
  // frame and returns true. A hose the tank has no free slot for is carried on while the bot does other work.
  bool Frame(float dt);
  // Whether the tank has a slot with no rig plugged in.
  static bool HasFreeSlot(const OilTank& tank);
  // Whether some petrol hole has no rig on it.
  static bool HasFreeHole();
  // The pad of an unlocked garage whose next driller is free (countdown over), while some petrol hole is free and
  // the tank has a slot for its hose, or null: a place to stand still.
  static GameObject* FreeDrillerPad();
  // How full the pad's ring is, in percent (the pad goal's progress).
  static int PadProgress(GameObject* pad);

 private:
  float stopped_ = 0;   // seconds the driller has stood still at its hole
  float driveCheck_ = 0;  // seconds since driveFrom_ was taken
  Vec3 driveFrom_{};
  float blocked_ = 0;   // seconds since lastAt_ was taken
  float sidestep_ = 0;  // seconds of walking sideways left
  float side_ = 1;      // which way the next sidestep goes (−1 west, 1 east on screen)
  Vec3 lastAt_{};
  float atTank_ = 0;    // seconds stood in the tank's trigger with a hose still carried
  float leaving_ = 0;   // seconds of walking out of the tank's trigger left (to walk in again)
};
