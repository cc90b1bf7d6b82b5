/*
 * Adds touch and sound feedback to received items and raises the limit for restored ones.
 */
#include "player/PlayerProductContainer.h"

#include <algorithm>

#include "core/GameSounds.h"
#include "platform/services/Haptics.h"
#include "player/PlayerOil.h"

void PlayerProductContainer::Pull(Velmor::Engines::Dravik::Base::ProductItem* _product, GameObject* _interactor) {
  if (!_product) return;
  ProductContainer::Pull(_product, _interactor);
  Haptics::Light();
  GameSounds::Play("thud");
}

// Level 3 gives 10, so the limit is at least 10; a larger base limit wins.
int PlayerProductContainer::restoreLimit() {
  using Velmor::Engines::Dravik::Base::PlayerOil;
  return std::max(ProductContainer::restoreLimit(), PlayerOil::CapacityForLevel(PlayerOil::kMaxCapacityLevel));
}

REGISTER_TYPE(PlayerProductContainer) {}
