/*
 * Gives a component its storage key and loads its state at Start when it is permanent. The key is
 * composed from the nearest building on first need, then kept.
 */
#include "framework/base/buildings/StorableBehaviour.h"

namespace Velmor::Engines::Dravik::Base {

BuildingBase* StorableBehaviour::parentBuilding() {
  if (!mParentBuilding) mParentBuilding = GetComponentInParent<BuildingBase>(true);
  return mParentBuilding.get();
}

void StorableBehaviour::setParentBuilding(BuildingBase* b) { mParentBuilding = b; }

std::string StorableBehaviour::storageKey() {
  if (!mStorageKey.empty()) return mStorageKey;
  BuildingBase* b = parentBuilding();
  // Under a building with key "Shop_Hall", an object "Shelf" gets "Shop_Hall_Shelf"; renaming it
  // later does not change the key.
  mStorageKey = b ? b->storageKey() + "_" + gameObject()->name : gameObject()->name;
  return mStorageKey;
}

void StorableBehaviour::setStorageKey(const std::string& key) { mStorageKey = key; }

void StorableBehaviour::Start() {
  if (isPermanent) Load();
}

}  // namespace Velmor::Engines::Dravik::Base

using Velmor::Engines::Dravik::Base::StorableBehaviour;
REGISTER_TYPE(StorableBehaviour) { t.Field("isPermanent", &StorableBehaviour::isPermanent); }
