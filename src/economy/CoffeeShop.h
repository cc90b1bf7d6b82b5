#pragma once
// The coffee shop: customers leaving its tables take a promotional product from its shelf.
#include "framework/main/transfer/ProductAllocater.h"
#include "framework/main/buildings/Shop.h"

class CoffeeShop : public Velmor::Engines::Dravik::Main::Shop {
  REFLECT(CoffeeShop, Shop)
 public:
  Ref<Velmor::Engines::Dravik::Main::ProductAllocater> promotionShelf;
};
