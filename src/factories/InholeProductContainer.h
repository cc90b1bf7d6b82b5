#pragma once
// The hole empty barrels are dropped into for the robotic arm. Items keep their rotation as they fall in, and
// every drop is a chance for an interstitial (the ad rules decide).
#include "framework/main/products/ProductContainer.h"

class InholeProductContainer : public Velmor::Engines::Dravik::Main::ProductContainer {
  REFLECT(InholeProductContainer, ProductContainer)
 public:
  void Pull(Velmor::Engines::Dravik::Base::ProductItem* _product, GameObject* _interactor) override;
  // An arm's grab: the last barrel, once it has settled, leaves the container into `hand` and moves to
  // `placement` over 0.1 s. Null (nothing changed) when there is none or it has not settled yet.
  Velmor::Engines::Dravik::Base::ProductItem* TakeSettledInto(Transform* hand, Transform* placement, GameObject* by);
};
