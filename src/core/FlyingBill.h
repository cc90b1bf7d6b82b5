#pragma once
// A banknote flying on an arc from one place to another, then gone: money paid from the player into a zone.
// Drawn with the Bill model; at most one takes off every kGapSeconds, however fast the payment ticks.
#include "platform/math/Math.h"

class Scene;

class FlyingBill {
 public:
  static constexpr float kSeconds = 0.35f;    // the flight
  static constexpr float kGapSeconds = 0.07f;  // between two take-offs (unscaled)
  // Null scene: nothing flies.
  static void Launch(Scene* scene, const Vec3& from, const Vec3& to);
};
