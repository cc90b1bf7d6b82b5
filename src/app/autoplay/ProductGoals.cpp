#include "app/autoplay/ProductGoals.h"

#include <algorithm>

#include "framework/base/products/ProductContainerBase.h"
#include "framework/base/products/ProductDefinitionBase.h"
#include "framework/base/transfer/ProductAllocaterBase.h"
#include "platform/scene/TrackedComponents.h"
#include "framework/base/actors/Player.h"

using Velmor::Engines::Dravik::Base::ProductAllocaterBase;
using Velmor::Engines::Dravik::Base::ProductContainerBase;
using Velmor::Engines::Dravik::Base::ProductDefinitionBase;

namespace autoplay {

namespace {
ProductContainerBase* Hands(Player& p) { return p.GetComponent<ProductContainerBase>(); }

bool Accepts(const ProductAllocaterBase& a, const ProductDefinitionBase* d) {
  return a.definitions.empty() || std::find(a.definitions.begin(), a.definitions.end(), d) != a.definitions.end();
}

bool HasRoom(ProductContainerBase* c) { return c && c->productCount() < c->capacity(); }

const std::vector<ProductAllocaterBase*>& Zones(Scene& scene) {
  return scene.system<TrackedComponents<ProductAllocaterBase>>().items();
}
}  // namespace

GameObject* DropOffGoals::Propose(const GoalContext& ctx) {
  ProductContainerBase* hands = Hands(ctx.player);
  if (!hands || hands->productCount() == 0) return nullptr;
  const ProductDefinitionBase* carried = hands->products.front() ? hands->products.front()->definition : nullptr;
  Nearest pick(ctx.at);
  for (ProductAllocaterBase* a : Zones(ctx.scene)) {
    GameObject* g = a->gameObject();
    if (g->activeInHierarchy() && g != ctx.skip && a->demandJob && HasRoom(a->container.get()) && Accepts(*a, carried))
      pick.Offer(g);
  }
  return pick.best();
}

int DropOffGoals::Progress(GameObject&, Player& player) const {
  ProductContainerBase* hands = Hands(player);
  return hands ? hands->productCount() : 0;
}

bool DropOffGoals::Finished(GameObject& target, Player& player) const {
  ProductContainerBase* hands = Hands(player);
  auto* a = target.GetComponent<ProductAllocaterBase>();
  return !hands || hands->productCount() == 0 || !a || !HasRoom(a->container.get());
}

GameObject* PickUpGoals::Propose(const GoalContext& ctx) {
  ProductContainerBase* hands = Hands(ctx.player);
  if (!hands || hands->productCount() >= hands->capacity()) return nullptr;
  Nearest pick(ctx.at);
  for (ProductAllocaterBase* a : Zones(ctx.scene)) {
    GameObject* g = a->gameObject();
    if (g->activeInHierarchy() && g != ctx.skip && a->supplyJob && (!a->container || a->container->productCount() > 0))
      pick.Offer(g);
  }
  return pick.best();
}

int PickUpGoals::Progress(GameObject&, Player& player) const {
  ProductContainerBase* hands = Hands(player);
  return hands ? hands->productCount() : 0;
}

bool PickUpGoals::Finished(GameObject&, Player& player) const {
  ProductContainerBase* hands = Hands(player);
  return !hands || hands->productCount() >= hands->capacity();
}

}  // namespace autoplay
