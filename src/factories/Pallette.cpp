/*
 * Keeps a pallet's barrel figures, tells the stack's owner when the pallet is taken, and builds
 * and finds pallets in a stack for the output side. A plain pallet finds its owner by walking up
 * the parents, so this works only while it still hangs under that owner; a plastic pallet holds a
 * direct reference instead. Entering a trigger starts a routine that does nothing for a plain
 * pallet and unloads and destroys a plastic one in its drop zone.
 */
#include "factories/Pallette.h"

#include "framework/base/buildings/ProductCanvasBase.h"
#include "platform/log/Log.h"
#include "platform/physics/Colliders.h"
#include "platform/services/Haptics.h"
#include "platform/tween/Tweens.h"

using Velmor::Engines::Dravik::Base::ProductCapacityCanvasBase;
using Velmor::Engines::Dravik::Base::ProductItem;
using Velmor::Engines::Dravik::Main::ProductContainer;
using Velmor::Engines::Dravik::Main::ProductDefinition;

namespace {
// The search starts at the parent, and the nearest owner wins.
IPalletteOwner* OwnerAbove(GameObject* obj) {
  for (GameObject* g = obj ? obj->parent() : nullptr; g; g = g->parent())
    for (auto& c : g->components())
      if (auto* owner = dynamic_cast<IPalletteOwner*>(c.get())) return owner;
  return nullptr;
}
}  // namespace

void Pallette::Awake() { BarrelContainer = GetComponentInChildren<ProductContainer>(true); }

int Pallette::barrelCount() {
  ProductContainer* c = BarrelContainer.get();
  return c ? c->productCount() : 0;
}

// With a capacity of 12, 9 barrels and 3 promised places make 12, so nothing is free.
bool Pallette::Available() { return barrelCount() + reservedBarrel < barrelCapacity; }

void Pallette::PalletteGrabbed() {
  if (IPalletteOwner* owner = OwnerAbove(gameObject())) owner->PalletteGrabbedCallback(barrelCount());
}

Pallette* Pallette::LastIn(ProductContainer* stack) {
  if (!stack || stack->productCount() == 0) return nullptr;
  ProductItem* item = stack->products.back().get();
  return item ? item->GetComponent<Pallette>() : nullptr;
}

Pallette* Pallette::AddEmptyTo(ProductContainer* stack, ProductDefinition* definition, GameObject* owner) {
  if (!stack || !definition) return nullptr;
  ProductItem* item = definition->Generate(stack->transform());
  if (!item) return nullptr;
  stack->Pull(item, owner);
  auto* p = item->GetComponent<Pallette>();
  if (!p) Log::Warning("[FACTORIES] {0}: pallet template without a Pallette", definition->name);
  return p;
}

void Pallette::OnTriggerEnter(Collider& other) { StartCoroutine(TriggerEnterRoutine(other.gameObject())); }

Routine Pallette::TriggerEnterRoutine(Ref<GameObject>) { co_return; }

void PlasticPallette::PalletteGrabbed() {
  if (auto* sign = GetComponentInChildren<ProductCapacityCanvasBase>(true))
    Tweens::Scale(sign->transform(), Vec3::zero(), 0.4f).SetEase(Ease::InBack);
  if (auto* owner = dynamic_cast<IPalletteOwner*>(roboticArmPlastic.get()))
    owner->PalletteGrabbedCallback(barrelCount());
}

Routine PlasticPallette::TriggerEnterRoutine(Ref<GameObject> zone) {
  if (!zone || !zone->CompareTag("DropZonePlastic") || _dropping) co_return;
  // Never cleared: the pallet destroys itself at the end of this routine.
  _dropping = true;
  Ref<ProductContainer> drop = zone->GetComponent<ProductContainer>();
  // A container on the zone itself is preferred to one among its children.
  if (!drop) drop = zone->GetComponentInChildren<ProductContainer>();
  // The number is fixed before the loop, while the containers are looked at again on each pass
  // because either may vanish during a wait. Twelve items take about 12 x 0.03 = 0.36 seconds.
  int n = barrelCount();
  for (int i = 0; i < n; ++i) {
    ProductContainer* from = BarrelContainer.get();
    if (drop && from && from->productCount() > 0) {
      ProductItem* item = from->UseProduct(from->productCount() - 1, gameObject());
      drop->Pull(item, gameObject());
      Haptics::Light();
    }
    co_await WaitForSeconds(0.03f);
  }
  if (GameObject* parent = gameObject()->parent())
    if (auto* box = parent->GetComponent<BoxCollider>()) box->setEnabled(true);
  Tweens::Scale(transform(), Vec3::zero(), 0.7f).SetEase(Ease::InBack);
  // Matches the 0.7 second shrink, so the pallet is gone from sight before it is destroyed.
  co_await WaitForSeconds(0.7f);
  // Off the forks first: a container keeps counting an item destroyed under it.
  GameObject* holder = gameObject()->parent();
  auto* forks = holder ? holder->GetComponent<ProductContainer>() : nullptr;
  if (auto* item = GetComponent<ProductItem>(); item && forks) forks->UseProduct(item, nullptr);
  Destroy(gameObject());
}

REGISTER_TYPE(Pallette) {
  t.Field("barrelDefinition", &Pallette::barrelDefinition);
  t.Field("barrelCapacity", &Pallette::barrelCapacity);
  t.Field("reservedBarrel", &Pallette::reservedBarrel);
}
REGISTER_TYPE(PlasticPallette) { t.Field("roboticArmPlastic", &PlasticPallette::roboticArmPlastic); }
