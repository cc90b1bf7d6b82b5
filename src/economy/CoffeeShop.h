#pragma once
// The coffee shop: customers leaving its tables take a promotional product from its shelf, and its first
// customer brings the shop's first waiter (see docs/coffee-shop.md).
#include "core/StoredValue.h"
#include "framework/main/actors/ActorManager.h"
#include "framework/main/buildings/Shop.h"
#include "framework/main/transfer/ProductAllocater.h"

class CoffeeShop : public Velmor::Engines::Dravik::Main::Shop {
  REFLECT(CoffeeShop, Shop)
 public:
  // The shelf leaving customers take a promotional product from; its object also carries the ActorDemandJob
  // whose walk point is where they stand.
  Ref<Velmor::Engines::Dravik::Main::ProductAllocater> promotionShelf;

  // Whether the first waiter was given, under storageKey() + "_firstWaiter". Saved, because the waiter given is
  // not hired: the hiring zone brings back only the hired ones at a start.
  static const StoredKey kFirstWaiterKey;

  // The first waiter given comes back at every start, before the hired ones rejoin, so each gets its own name
  // (and carried items) again.
  void Start() override;
  // For a customer: a crew without a worker gets its first one, and the shop remembers it gave it.
  void GiveFirstWaiter(Velmor::Engines::Dravik::Main::ActorManager* crew);

 private:
  StoredInt _firstWaiter{kFirstWaiterKey, Stored::Given(this, [this] { return storageKey(); }), 0, Stored::Flag()};
};
