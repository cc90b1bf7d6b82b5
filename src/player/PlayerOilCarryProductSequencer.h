#pragma once
// The oil player's carried stack: barrels lie on their side in short rows along the player's forward axis,
// rows stacked upwards. Every physics step while the player moves, the stack trails behind and, in turns,
// bends sideways with the items yawing along the bend.
#include "framework/main/products/CarryProductSequencer.h"
#include "platform/anim/AnimationCurve.h"

class PlayerOilCarryProductSequencer : public Velmor::Engines::Dravik::Main::CarryProductSequencer {
  REFLECT(PlayerOilCarryProductSequencer, Velmor::Engines::Dravik::Main::CarryProductSequencer)
 public:
  bool isLeaning = false;
  // Sideways bend for the relative height (0 at the bottom, just under 1 at the top).
  AnimationCurve leanCurve;
  float leanConstant = 1;
  float horizontalLeanConstant = 5;
  float squishAmount = 4;
  // The current bend in -1..1, eased towards the turn's side.
  float horizontalLeanVariable = 0;
  // A row holds frontStacking + 1 items.
  float frontStacking = 0;
  // The player's speed at the last physics step in which it moved.
  float playerSpeed = 0;

  void Reorder() override;
  void FixedUpdate() override;
  virtual void ChangeEmployeeCapacity(int _level);
};
