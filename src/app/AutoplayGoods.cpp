/*
 * Answers the forklift run's questions by scanning live scene components on each call, with null
 * meaning no zone and an empty Pickup meaning no trip. Green barrels are placed by comparing stock
 * shares in LowestGreenZone, which GreenBarrelZone and FactoryStarving both read. Finished goods
 * start from a full bottom pallet: LoadedFactory reads the kind on it and accepts the stack only
 * if GoodsDestination finds room, trying HarbourDrop before GoodsDrop. The room argument lets
 * callers ask either for one free place or for a whole load.
 */
#include "app/AutoplayGoods.h"

#include <algorithm>

#include "factories/ForkliftHolder.h"
#include "factories/OutputMachine.h"
#include "factories/Pallette.h"
#include "factories/RoboticArmPlastic.h"
#include "factories/TireFactory.h"
#include "framework/base/transfer/ProductAllocaterBase.h"
#include "logistics/CraneArea.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TrackedComponents.h"

using Velmor::Engines::Dravik::Base::ProductAllocaterBase;
using Velmor::Engines::Dravik::Base::ProductContainerBase;
using Velmor::Engines::Dravik::Base::ProductDefinitionBase;
using Velmor::Engines::Dravik::Main::ProductContainer;

namespace {
// The hole is fed again below this many barrels (a pallet's worth keeps the arm busy for a minute).
constexpr int kHoleHungry = 6;
// At this count the hole leaves the comparison altogether, however low its share is.
constexpr int kHoleFull = 24;
constexpr float kStarving = 0.1f;

// The bottom pallet of a stack, when it is full.
Pallette* FullBottom(ProductContainer* stack) {
  if (!stack || stack->productCount() == 0 || !stack->products.front()) return nullptr;
  Pallette* p = stack->products.front()->GetComponent<Pallette>();
  // Full is measured against the pallet's own capacity, a different test from the fixed barrel
  // count FactoryStarving uses for machines.
  return p && p->barrelCount() >= p->barrelCapacity ? p : nullptr;
}

// Dereferences the scene unchecked, so callers test it for null first.
template <class T>
const std::vector<T*>& All(Scene* scene) {
  return scene->system<TrackedComponents<T>>().items();
}

// The factory's delivery bay: the trigger tagged "TireFactory" on or below it.
GameObject* BayOf(TireFactory* factory) {
  for (BoxCollider* box : factory->GetComponentsInChildren<BoxCollider>())
    if (box->gameObject()->CompareTag("TireFactory")) return box->gameObject();
  return nullptr;
}

// The last item stands for the whole pallet. An empty pallet gives null, which the destination
// lookups turn into no zone.
const ProductDefinitionBase* KindOn(Pallette* p) {
  ProductContainer* items = p ? p->BarrelContainer.get() : nullptr;
  if (!items || items->productCount() == 0 || !items->products.back()) return nullptr;
  return items->products.back()->definition;
}
}  // namespace

namespace AutoplayGoods {

namespace {
// The zone of GreenBarrelZone and its stock as a share of what it holds.
GameObject* LowestGreenZone(Scene* scene, float& lowest);
}  // namespace

GameObject* GreenBarrelZone(Scene* scene) {
  // The starting value is the bar a zone has to get under. It lies above 1 because a hole's share
  // can pass 1: waiting barrels count in full, while the divisor allows for only kHoleHungry of
  // them.
  float lowest = 2;
  return LowestGreenZone(scene, lowest);
}

bool FactoryStarving(Scene* scene) {
  float lowest = 2;
  // The call has to come before the comparison, since it writes the share into lowest.
  if (!scene || !LowestGreenZone(scene, lowest) || lowest >= kStarving) return false;
  // The green definition is read from the fork holders, so a scene without one never reports
  // starving.
  for (ForkliftHolder* forks : All<ForkliftHolder>(scene))
    for (OutputMachine* m : All<OutputMachine>(scene)) {
      ProductContainer* stack = m->palletteContainer.get();
      Pallette* bottom = stack && stack->productCount() > 0 && stack->products.front()
                             ? stack->products.front()->GetComponent<Pallette>() : nullptr;
      if (bottom && m->fullBarrelDefinition == forks->greenProductDefinition &&
          bottom->barrelCount() >= OutputMachine::kBarrelsPerRebuiltPallette && m->gameObject()->activeInHierarchy())
        return true;
    }
  return false;
}

namespace {
GameObject* LowestGreenZone(Scene* scene, float& lowest) {
  if (!scene) return nullptr;
  // The one whose stock (barrels waiting and oil in the tank, as a share of what it holds) is lower.
  GameObject* best = nullptr;
  for (RoboticArmPlastic* arm : All<RoboticArmPlastic>(scene)) {
    InholeProductContainer* hole = arm->inholeProductContainer.get();
    if (!hole || !arm->gameObject()->activeInHierarchy() || hole->productCount() >= kHoleFull) continue;
    // Waiting barrels are converted to oil so that they add up with the tank. With oilPerPump 10,
    // maxVolume 100, 3 barrels and 20 in the tank, units are 50 and the share is 50 / (100 + 6 *
    // 10), about 0.31.
    float units = static_cast<float>(hole->productCount() * arm->oilPerPump + arm->_currentVolume());
    float share = units / static_cast<float>(std::max(1, arm->maxVolume + kHoleHungry * arm->oilPerPump));
    if (share < lowest) lowest = share, best = hole->gameObject();
  }
  for (TireFactory* factory : All<TireFactory>(scene)) {
    GameObject* bay = BayOf(factory);
    if (!bay || !factory->gameObject()->activeInHierarchy() || !factory->CanTakeBarrel()) continue;
    // Only the tank counts here. The max with 1 avoids dividing by zero.
    float share = static_cast<float>(factory->_currentVolume()) / static_cast<float>(std::max(1, factory->maxVolume));
    if (share <= lowest) lowest = share, best = bay;  // a tie goes to the factory: the hole is nearly always low
  }
  return best;
}
}  // namespace

GameObject* GoodsDrop(Scene* scene, const ProductDefinitionBase* kind, int room) {
  if (!scene || !kind) return nullptr;
  for (ProductAllocaterBase* hands : All<ProductAllocaterBase>(scene)) {
    GameObject* zone = hands->gameObject();
    auto* drop = zone->GetComponent<ProductContainer>();
    if (!drop || !zone->CompareTag("DropZonePlastic") || !zone->activeInHierarchy()) continue;
    bool handsOut = std::find(hands->definitions.begin(), hands->definitions.end(), kind) != hands->definitions.end();
    // Room is for the whole load: with capacity 30 and 20 inside, a request for 10 passes and one
    // for 12 does not.
    if (handsOut && drop->capacity() - drop->productCount() >= room) return zone;
  }
  return nullptr;
}

GameObject* HarbourDrop(Scene* scene, const ForkliftHolder* forks, const ProductDefinitionBase* kind, int room) {
  if (!scene || !forks || !kind) return nullptr;
  for (GameObject* zone : scene->FindGameObjectsWithTag("HarbourDropZone")) {
    const ForkliftHolder::UnloadZone* row = ForkliftHolder::UnloadZoneOf(*zone);
    auto* drop = zone->GetComponent<ProductContainer>();
    if (!row || !drop || !zone->activeInHierarchy()) continue;
    // Each entry of kinds is a pointer to a member of ForkliftHolder, so it yields a definition
    // only when applied to these forks. Null entries are skipped.
    bool unloads = std::any_of(std::begin(row->kinds), std::end(row->kinds),
                               [&](auto k) { return k && forks->*k == kind; });
    if (unloads && drop->capacity() - drop->productCount() >= room) return zone;
  }
  return nullptr;
}

GameObject* GoodsDestination(Scene* scene, const ForkliftHolder* forks, const ProductDefinitionBase* kind, int room) {
  // A harbour zone without enough room returns null, so the goods drop still gets its chance.
  if (GameObject* harbour = HarbourDrop(scene, forks, kind, room)) return harbour;
  return GoodsDrop(scene, kind, room);
}

Pickup LoadedFactory(Scene* scene, const ForkliftHolder* forks, int forksCapacity) {
  if (!scene) return {};
  auto worth = [&](ProductContainer* stack, GameObject* approach) -> Pickup {
    Pallette* p = FullBottom(stack);
    // Asks for room for a full lift even if the stack holds fewer pallets: capacity 6 with forks
    // for 2 needs 12 free places. The max keeps the request at one pallet or more.
    if (!p || !approach || !GoodsDestination(scene, forks, KindOn(p), p->barrelCapacity * std::max(1, forksCapacity)))
      return {};
    return {stack->gameObject(), approach};
  };
  // The first stack that passes wins, so tires go before rolls whenever both are ready.
  for (TireFactory* f : All<TireFactory>(scene))
    if (Pickup pick = worth(f->palletteContainer.get(), f->gameObject()->FindChild("ForkliftApproach")); pick.stack)
      return pick;
  for (RoboticArmPlastic* arm : All<RoboticArmPlastic>(scene)) {
    // The plastic line's stack sits on the pallet generation transform, and its approach point is
    // a child of the arm's parent, not of the arm.
    Transform* gen = arm->palletteGenTransform.get();
    GameObject* line = arm->gameObject()->parent();
    ProductContainer* stack = gen ? gen->GetComponent<ProductContainer>() : nullptr;
    if (Pickup pick = worth(stack, line ? line->FindChild("ForkliftApproach") : nullptr); pick.stack) return pick;
  }
  return {};
}

bool ShipWaiting(Scene* scene) {
  if (!scene) return false;
  for (CraneArea* crane : All<CraneArea>(scene)) {
    ProductContainerBase* drop = crane->DropZoneContainer.get();
    if (crane->gameObject()->activeInHierarchy() && crane->craneAreaState == CraneAreaState::ShipParked && drop &&
        drop->productCount() < kShipHungry)
      return true;
  }
  return false;
}

bool IsGoods(Scene* scene, const ProductDefinitionBase* kind) {
  if (!scene || !kind) return false;
  // Compares definitions only, without looking at stock or whether the factory is active.
  for (TireFactory* f : All<TireFactory>(scene))
    if (f->tireDefinition == kind) return true;
  for (RoboticArmPlastic* arm : All<RoboticArmPlastic>(scene))
    if (arm->plasticRollDefinition == kind) return true;
  return false;
}

}  // namespace AutoplayGoods
