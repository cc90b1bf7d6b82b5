#pragma once
// A building of the world's tree. Buildings lend their storage keys to everything inside them.
#include <string>

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

namespace Velmor::Engines::Dravik::Base {

class BuildingBase : public Behaviour {
  REFLECT(BuildingBase, Behaviour)
 public:
  // The building that owns this one; null for the root building.
  Ref<BuildingBase> owner;

  // Own object name without an owner, else the owner's key + "_" + the object name; computed on every read.
  std::string storageKey() const;
};

}  // namespace Velmor::Engines::Dravik::Base
