#include "player/PlayerProductContainer.h"

#include "platform/services/Haptics.h"

void PlayerProductContainer::Pull(Velmor::Engines::Dravik::Base::ProductItem* _product, GameObject* _interactor) {
  if (!_product) return;
  ProductContainer::Pull(_product, _interactor);
  Haptics::Light();
}

REGISTER_TYPE(PlayerProductContainer) {}
