#include "app/autoplay/ProductGoals.h"

#include <algorithm>

#include "factories/BarrelProps.h"
#include "framework/base/products/ProductContainerBase.h"
#include "framework/base/products/ProductDefinitionBase.h"
#include "framework/base/transfer/AllocaterInteractorBase.h"
#include "framework/base/transfer/ProductAllocaterBase.h"
#include "framework/main/transfer/StackCleaners.h"
#include "platform/scene/TrackedComponents.h"
#include "framework/base/actors/Player.h"

using Velmor::Engines::Dravik::Base::ProductAllocaterBase;
using Velmor::Engines::Dravik::Base::ProductContainerBase;
using Velmor::Engines::Dravik::Base::ProductDefinitionBase;
using Velmor::Engines::Dravik::Base::ProductItem;

namespace autoplay {

namespace {
ProductContainerBase* Hands(Player& p) { return p.GetComponent<ProductContainerBase>(); }

// A zone takes only the kinds it lists: one listing none (a coffee table between orders) takes nothing.
bool Accepts(const ProductAllocaterBase& a, const ProductDefinitionBase* d) {
  return std::find(a.definitions.begin(), a.definitions.end(), d) != a.definitions.end();
}

// Whether the player is served there at all: zones only workers use (a coffee table, the coffee shop's
// counter) have no interactor that lets the player in.
bool PlayerUses(const ProductAllocaterBase& a) {
  return a.gameObject()->GetComponentInChildren<Velmor::Engines::Dravik::Base::AllocaterInteractorBase>() != nullptr;
}

bool HasRoom(ProductContainerBase* c) { return c && c->productCount() < c->capacity(); }

// A drop platform ("Platform") takes empty barrels that touch it into the container below it.
ProductContainerBase* PlatformContainer(GameObject* g) {
  return g && g->CompareTag("Platform") ? g->GetComponentInChildren<ProductContainerBase>() : nullptr;
}

// Where a drop-off puts things: the zone's container, or the platform's.
ProductContainerBase* DropContainer(GameObject& g) {
  // The zone's own container wins even when it is null: a platform is looked for only where there
  // is no allocater.
  if (auto* a = g.GetComponent<ProductAllocaterBase>()) return a->container.get();
  return PlatformContainer(&g);
}

const std::vector<ProductAllocaterBase*>& Zones(Scene& scene) {
  return scene.system<TrackedComponents<ProductAllocaterBase>>().items();
}

// The nearest place that takes `item`'s kind now: an intake with room, or for empty barrels a platform with room.
GameObject* Intake(Scene& scene, const Vec3& at, GameObject* skip, ProductItem* item) {
  if (!item) return nullptr;
  const ProductDefinitionBase* kind = item->definition;
  Nearest pick(at);
  for (ProductAllocaterBase* a : Zones(scene)) {
    GameObject* g = a->gameObject();
    // Two-way zones are left alone: the coffee shop's promotion shelf gives its rolls away, the bot sells them.
    if (g->activeInHierarchy() && g != skip && a->demandJob && !a->supplyJob && HasRoom(a->container.get()) &&
        Accepts(*a, kind) && PlayerUses(*a))
      pick.Offer(g);
  }
  if (item->GetComponent<EmptyBarrel>())
    for (GameObject* g : scene.FindGameObjectsWithTag("Platform"))
      if (g->activeInHierarchy() && g != skip && HasRoom(PlatformContainer(g))) pick.Offer(g);
  return pick.best();
}

ProductItem* Carried(Player& p) {
  ProductContainerBase* hands = Hands(p);
  // Empty or missing hands give null, which Intake turns into no proposal.
  return hands && hands->productCount() > 0 ? hands->products.front().get() : nullptr;
}
}  // namespace

GameObject* DropOffGoals::Propose(const GoalContext& ctx) {
  return Intake(ctx.scene, ctx.at, ctx.skip, Carried(ctx.player));
}

int DropOffGoals::Progress(GameObject&, Player& player) const {
  ProductContainerBase* hands = Hands(player);
  return hands ? hands->productCount() : 0;
}

bool DropOffGoals::Finished(GameObject& target, Player& player) const {
  ProductContainerBase* hands = Hands(player);
  // A full target ends the goal even with products left in the hands; HasRoom then keeps that
  // target out of the next proposal.
  return !hands || hands->productCount() == 0 || !HasRoom(DropContainer(target));
}

GameObject* PickUpGoals::Propose(const GoalContext& ctx) {
  ProductContainerBase* hands = Hands(ctx.player);
  if (!hands || hands->productCount() >= hands->capacity()) return nullptr;
  Nearest pick(ctx.at);
  for (ProductAllocaterBase* a : Zones(ctx.scene)) {
    GameObject* g = a->gameObject();
    if (!g->activeInHierarchy() || g == ctx.skip || !a->supplyJob || a->demandJob || !PlayerUses(*a)) continue;
    ProductContainerBase* stock = a->container.get();
    if (stock && stock->productCount() == 0) continue;
    // Nothing takes what it hands out now (a full shelf): carrying it would only block the hands.
    ProductItem* sample = stock ? stock->products.back().get() : nullptr;
    if (sample && !Intake(ctx.scene, ctx.at, nullptr, sample)) continue;
    pick.Offer(g);
  }
  return pick.best();
}

GameObject* TrashGoals::Propose(const GoalContext& ctx) {
  ProductItem* item = Carried(ctx.player);
  // Null for skip here too: with the only intake skipped, drop-off proposes nothing, yet the load
  // is not thrown away.
  if (!item || Intake(ctx.scene, ctx.at, nullptr, item)) return nullptr;
  Nearest pick(ctx.at);
  for (PlayerProductContainerCleaner* c : ctx.scene.system<TrackedComponents<PlayerProductContainerCleaner>>().items())
    if (c->gameObject()->activeInHierarchy() && c->gameObject() != ctx.skip) pick.Offer(c->gameObject());
  return pick.best();
}

int TrashGoals::Progress(GameObject&, Player& player) const {
  ProductContainerBase* hands = Hands(player);
  return hands ? hands->productCount() : 0;
}

bool TrashGoals::Finished(GameObject&, Player& player) const {
  ProductContainerBase* hands = Hands(player);
  return !hands || hands->productCount() == 0;
}

int PickUpGoals::Progress(GameObject&, Player& player) const {
  ProductContainerBase* hands = Hands(player);
  return hands ? hands->productCount() : 0;
}

bool PickUpGoals::Finished(GameObject& target, Player& player) const {
  ProductContainerBase* hands = Hands(player);
  // A stock that has run dry (the belt refills it slowly, workers share it): go on with what is carried.
  auto* a = target.GetComponent<ProductAllocaterBase>();
  // Only a zone with a container can be dry; at a source without one the goal runs until the hands
  // are full.
  bool dry = a && a->container && a->container->productCount() == 0;
  return !hands || hands->productCount() >= hands->capacity() || dry;
}

}  // namespace autoplay
