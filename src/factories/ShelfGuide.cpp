#include "factories/ShelfGuide.h"

#include "core/Lazy.h"
#include "core/Vehicle.h"
#include "factories/BarrelStorage.h"
#include "framework/base/actors/Player.h"
#include "framework/base/products/ProductContainerBase.h"

using Velmor::Engines::Dravik::Base::ProductContainerBase;

REGISTER_TYPE(ShelfGuide) {}

bool ShelfGuide::MoneyOfferNow(MoneyOffer& out) {
  Scene* scene = gameObject()->scene();
  auto* shelf = GetComponent<ProductContainerBase>();
  auto* player = Lazy::player.get();
  if (!scene || !shelf || !player || Vehicles::driven) return false;
  auto* hands = player->GetComponent<ProductContainerBase>();
  BarrelStorage* belt = scene->FindObjectOfType<BarrelStorage>();
  if (!hands || !belt || !belt->emptyBarrelDefinition) return false;
  out.priority = kFeed;
  out.hintKey = HintKeys::kBarrelsToShelf;
  out.hintText = kHint;
  if (hands->HasProduct(belt->emptyBarrelDefinition)) {
    if (!shelf->Available()) return false;
    out.where = transform();
    return true;
  }
  // Nothing in hand: only while the shelf waits. The pick-up zone is the way even while it is empty: the belt
  // hands out a barrel a second (a start that waited for the first one showed something else and kept it).
  FactorySequencer* stack = belt->_barrelStacker.get();
  auto* pickUp = stack ? stack->GetComponent<ProductContainerBase>() : nullptr;
  if (shelf->productCount() > 0 || !pickUp || !pickUp->gameObject()->activeInHierarchy()) return false;
  out.where = pickUp->transform();
  return true;
}
