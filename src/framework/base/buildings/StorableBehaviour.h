#pragma once
// Base of every component that saves itself under a key composed from the building path above it.
#include <string>

#include "core/StoredValue.h"
#include "framework/base/buildings/BuildingBase.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

namespace Velmor::Engines::Dravik::Base {

class StorableBehaviour : public Behaviour {
  REFLECT(StorableBehaviour, Behaviour)
 public:
  // The component loads (and, where the subclass checks it, saves) its state.
  bool isPermanent = false;

  // The nearest building above the component's object (the object itself first); cached once found.
  virtual BuildingBase* parentBuilding();
  virtual void setParentBuilding(BuildingBase* b);
  // Composed once at the first read and fixed afterwards: parent building key + "_" + object name, or the
  // object name alone without a building.
  virtual std::string storageKey();
  virtual void setStorageKey(const std::string& key);
  // Forgets the composed key, so the next read composes it from the names as they are now (a worker renamed
  // when it joins its crew).
  void ResetStorageKey() { mStorageKey.clear(); }
  // The owner of stored values keyed by storageKey() (core/StoredValue.h).
  StoredOwner storedOwner() {
    return {this, [this] { return storageKey(); }};
  }

  // The start hook: loads when isPermanent. Subclasses that override Start call StorableBehaviour::Start().
  void Start() override;
  virtual void Load() {}
  virtual void Save() {}

 protected:
  Ref<BuildingBase> mParentBuilding;
  std::string mStorageKey;
};

}  // namespace Velmor::Engines::Dravik::Base
