#pragma once
// The barrel crew: the crew manager of the workers who carry empty barrels, with per-worker levels bought as
// upgrades (speed 4.2, 5.25, 7.0 and carrying 2, 3, 4 barrels at levels 1 to 3).
#include "framework/main/actors/ActorManager.h"

class BarrelEmplyeeManager : public Velmor::Engines::Dravik::Main::ActorManager {
  REFLECT(BarrelEmplyeeManager, ActorManager)
 public:
  static float SpeedForLevel(int level);    // 0 outside 1..3
  static int CapacityForLevel(int level);   // 0 outside 1..3

  // For the worker hired first, second and third; level 0 does nothing. Waits until that worker exists.
  virtual void SetEmployee_1_Level(int level);
  virtual void SetEmployee_2_Level(int level);
  virtual void SetEmployee_3_Level(int level);
  Routine EmployeeLevelCR(int index, int level);
};
