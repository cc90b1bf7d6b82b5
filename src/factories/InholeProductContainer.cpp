/*
 * Barrels fall in through Pull and are handed back one at a time by TakeSettledInto, which the
 * arm's Grab calls and which looks only at the back of products, so an unsettled last barrel holds
 * back any settled ones before it.
 */
#include "factories/InholeProductContainer.h"

#include "core/GameServices.h"
#include "core/Lazy.h"
#include "core/MoneySources.h"
#include "framework/base/actors/Player.h"
#include "platform/tween/Tweens.h"

using Velmor::Engines::Dravik::Base::ProductItem;

void InholeProductContainer::Pull(Velmor::Engines::Dravik::Base::ProductItem* _product, GameObject* _interactor) {
  if (!_product) return;
  PullItem(_product, false);
  // The player's own barrel on the shelf: the guide's hint has been followed.
  if (auto* player = Lazy::player.get(); player && _interactor == player->gameObject()) Hints::Done(HintKeys::kBarrelsToShelf);
  GameServices::ads().showInterstitial(InterstitialPlacement::ResourceGive, nullptr);
}

ProductItem* InholeProductContainer::TakeSettledInto(Transform* hand, Transform* placement, GameObject* by) {
  ProductItem* last = products.empty() ? nullptr : products.back().get();
  if (!last || !last->isStacked) return nullptr;
  ProductItem* barrel = UseProduct(last, by);
  if (!barrel) return nullptr;
  Transform* t = barrel->transform();
  // Stops whatever tween still moves the barrel, so that it cannot fight the move to placement
  // started below.
  Tweens::Kill(t);
  if (hand) t->SetParent(hand, true);
  if (placement) Tweens::Move(t, placement->position(), 0.1f);
  return barrel;
}

REGISTER_TYPE(InholeProductContainer) {}
