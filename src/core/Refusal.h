#pragma once
// Where the player cannot act (hands full at a zone that would give, no money at a zone or a hire): a short
// shake of what it concerns, the failure haptic and the failure sound. At most once every kRepeatSeconds for
// the same place, since the refusal is found again every frame the player stands there.
#include "platform/scene/Scene.h"

class Refusal {
 public:
  static constexpr float kRepeatSeconds = 1.5f;  // unscaled
  // `shake` (may be null: no shake) jiggles for a quarter second; `place` tells refusals apart.
  static void Signal(Transform* shake, const void* place);
};
