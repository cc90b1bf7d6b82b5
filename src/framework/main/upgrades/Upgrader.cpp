/*
 * Looks up the shop above first and only then passes this upgrader to each item, because the item
 * keys are built from the shop and stored levels re-applied.
 */
#include "framework/main/upgrades/Upgrader.h"

#include "platform/log/Log.h"

namespace Velmor::Engines::Dravik::Main {

void Upgrader::Start() {
  ownerShop = GetComponentInParent<Shop>(true);
  if (!ownerShop)
    Log::Warning("[UPGRADE] {0}: no shop above the upgrader; its keys start with its own name", gameObject()->path());
  for (auto& item : upgrades) item.SetStorageKey(this);
}

}  // namespace Velmor::Engines::Dravik::Main

using Velmor::Engines::Dravik::Main::Upgrader;
REGISTER_TYPE(Upgrader) { t.Field("upgrades", &Upgrader::upgrades); }
