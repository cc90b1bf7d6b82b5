#pragma once
// The player's carried stack: every item received plays a light haptic tap.
#include "framework/main/products/ProductContainer.h"

class PlayerProductContainer : public Velmor::Engines::Dravik::Main::ProductContainer {
  REFLECT(PlayerProductContainer, ProductContainer)
 public:
  void Pull(Velmor::Engines::Dravik::Base::ProductItem* _product, GameObject* _interactor) override;
  // The hands load before the shop's upgrades raise their capacity, so a load keeps up to the largest
  // upgraded capacity.
  int restoreLimit() override;
};
