/*
 * Creates one waiter for a crew that has none, and stores a flag so that later starts create it
 * again.
 */
#include "economy/CoffeeShop.h"

#include <algorithm>

using Velmor::Engines::Dravik::Base::ActorBase;
using Velmor::Engines::Dravik::Main::ActorManager;

const StoredKey CoffeeShop::kFirstWaiterKey{"CoffeeShop", "building key", "", "_firstWaiter"};

REGISTER_TYPE(CoffeeShop) { t.Field("promotionShelf", &CoffeeShop::promotionShelf); }

namespace {
bool Empty(const ActorManager& crew) {
  // Null references don't count, so a list holding only those is still empty.
  return std::none_of(crew.actors.begin(), crew.actors.end(), [](const Ref<ActorBase>& a) { return bool(a); });
}
}  // namespace

void CoffeeShop::Start() {
  Shop::Start();
  if (_firstWaiter.get() == 0) return;
  if (ActorManager* crew = GetComponentInChildren<ActorManager>(true); crew && Empty(*crew)) crew->CreateActor();
}

void CoffeeShop::GiveFirstWaiter(ActorManager* crew) {
  if (!crew || !Empty(*crew)) return;
  // A failed creation leaves the flag unset, so a later call can try again.
  if (crew->CreateActor()) _firstWaiter.set(1);
}
