/*
 * Takes an item in through PullItem and then asks for an interstitial; a null item causes neither.
 */
#include "factories/InholeProductContainer.h"

#include "core/GameServices.h"

void InholeProductContainer::Pull(Velmor::Engines::Dravik::Base::ProductItem* _product, GameObject*) {
  if (!_product) return;
  PullItem(_product, false);
  GameServices::ads().showInterstitial(InterstitialPlacement::ResourceGive, nullptr);
}

REGISTER_TYPE(InholeProductContainer) {}
