/*
 * Empties a carried container through DestroyAllProducts when a "Player" collider leaves a volume.
 * One cleaner looks the container up on Lazy::player, another on the collider that left. The wall
 * cleaner inherits the first one's exit handling and only fits its box to the shop in Start.
 */
#include "framework/main/transfer/StackCleaners.h"

#include "core/Lazy.h"
#include "framework/base/products/ProductContainerBase.h"
#include "framework/main/buildings/Shop.h"
#include "framework/base/actors/Player.h"
#include "platform/ui/RectTransform.h"

namespace Velmor::Engines::Dravik::Main {

void PlayerProductStackerCleaner::OnTriggerExit(Collider& other) {
  if (!other.CompareTag("Player")) return;
  Base::Player* player = Lazy::player.get();
  if (!player) return;
  if (auto* stack = player->GetComponent<Base::ProductContainerBase>()) stack->DestroyAllProducts();
}

}  // namespace Velmor::Engines::Dravik::Main

void PlayerProductContainerCleaner::OnTriggerExit(Collider& other) {
  if (!other.CompareTag("Player")) return;
  if (auto* stack = other.GetComponent<Velmor::Engines::Dravik::Base::ProductContainerBase>()) stack->DestroyAllProducts();
}

void WallsProductStackerCleaner::Start() {
  auto* shop = GetComponentInParent<Velmor::Engines::Dravik::Main::Shop>();
  auto* floor = shop ? dynamic_cast<RectTransform*>(shop->transform()) : nullptr;
  if (!floor) return;
  const Rect rect = floor->rect();
  auto* box = GetComponent<BoxCollider>();
  if (!box) {
    box = gameObject()->AddComponent<BoxCollider>();
    // Only a box added here is made a trigger; an existing one keeps its flag and just gets the
    // new centre and size.
    box->isTrigger = true;
  }
  box->center = {0, 1, 0};
  // The rectangle's height becomes depth along z. A 10 by 8 floor gives a box of 11 by 2 by 9,
  // reaching from y 0 to 2 around the centre at 1.
  box->size = {rect.width + 1, 2, rect.height + 1};
}

using Velmor::Engines::Dravik::Main::PlayerProductStackerCleaner;
REGISTER_TYPE(PlayerProductStackerCleaner) {}
REGISTER_TYPE(PlayerProductContainerCleaner) {}
REGISTER_TYPE(WallsProductStackerCleaner) {}
