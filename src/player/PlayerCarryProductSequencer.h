#pragma once
// The carried column of a walking character. Items are placed like any carried stack; besides, every
// physics step while the player moves, the stack trails behind: the higher an item, the further back.
#include "framework/main/products/CarryProductSequencer.h"
#include "platform/anim/AnimationCurve.h"

namespace Velmor::Engines::Dravik::Main {

class PlayerCarryProductSequencer : public CarryProductSequencer {
  REFLECT(PlayerCarryProductSequencer, CarryProductSequencer)
 public:
  bool isLeaning = false;
  // Trailing distance for leanConstant x relative height x speed.
  AnimationCurve leanCurve;
  float leanConstant = 1;

  void FixedUpdate() override;
};

}  // namespace Velmor::Engines::Dravik::Main
