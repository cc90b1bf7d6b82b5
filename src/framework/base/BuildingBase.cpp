/*
 * Builds a building's storage key from its owners' names, outermost first, as in
 * "World_Yard_Pump".
 */
#include "framework/base/BuildingBase.h"

namespace Velmor::Engines::Dravik::Base {

std::string BuildingBase::storageKey() const {
  // A building that owns itself counts as a root, which ends the recursion.
  if (BuildingBase* o = owner.get(); o && o != this) return o->storageKey() + "_" + gameObject()->name;
  return gameObject()->name;
}

}  // namespace Velmor::Engines::Dravik::Base

using Velmor::Engines::Dravik::Base::BuildingBase;
REGISTER_TYPE(BuildingBase) {}
