#include "factories/InholeProductContainer.h"

#include "services/MyAdManager.h"

void InholeProductContainer::Pull(Velmor::Engines::Dravik::Base::ProductItem* _product, GameObject*) {
  if (!_product) return;
  PullItem(_product, false);
  MyAdManager::showInterstitial(InterstitialPlacement::ResourceGive, nullptr);
}

REGISTER_TYPE(InholeProductContainer) {}
