#pragma once
// Tells the guidance arrow (core/MoneySources.h) about the barrel line's first step, below every other way to
// money (kFeed: the barrels earn only once filled, carried and sold): while the drop shelf waits
// (it holds no barrel) and the player's hands hold none, the way is to the barrel belt's pick-up zone; with empty
// barrels in hand, to the shelf while it has room. The hint "Carry empty barrels to the shelf" is done the first
// time the player's barrel goes onto the shelf (InholeProductContainer::Pull). On the shelf's object, beside its
// container; the belt is the scene's BarrelStorage.
#include "core/MoneySources.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

class ShelfGuide : public Behaviour, public IMoneySource {
  REFLECT(ShelfGuide, Behaviour)
 public:
  static constexpr const char* kHint = "Carry empty barrels to the shelf";

  bool MoneyOfferNow(MoneyOffer& out) override;
};
