#pragma once
// A nested building: created by a constructor, it scales up from nothing when built live.
#include "framework/base/buildings/BuildingBase.h"

namespace Velmor::Engines::Dravik::Main {

class Building : public Base::BuildingBase {
  REFLECT(Building, BuildingBase)
 public:
  float appearDuration = 0.3f;

  void Animate() override;
};

}  // namespace Velmor::Engines::Dravik::Main
