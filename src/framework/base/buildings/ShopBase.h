#pragma once
// A top-level building (a shop); components find their shop by walking up the hierarchy.
#include "framework/base/buildings/BuildingBase.h"

namespace Velmor::Engines::Dravik::Base {

class ShopBase : public BuildingBase {
  REFLECT(ShopBase, BuildingBase)
};

}  // namespace Velmor::Engines::Dravik::Base
