#pragma once
// The pay zone that takes money whenever the player is inside, steering or not. Its sign has a fill bar, it
// taps the haptics on each payment and shakes when the player runs out of money.
#include "framework/main/buildings/MoneyInteractor.h"
#include "platform/ui/Image.h"

namespace Velmor::Engines::Dravik::Main {

class MoneyInteractorAlternativeAnimated : public MoneyInteractor {
  REFLECT(MoneyInteractorAlternativeAnimated, MoneyInteractor)
 public:
  // 0 = nothing paid, 1 = all paid.
  Ref<Image> fillImage;
  Ref<Image> _bg;
  Ref<Image> _icon;  // may be unset
  Ref<Image> _frame;
  // The amount label the shake tints and pulses.
  Ref<Text> inventoryAmountText;
  RoutineHandle shakeRoutine;

  int requiredMoney() override;
  Routine TickMoney() override;

  // Starts the shake unless one is running (a shake blocks the next one for `lifetime` seconds).
  void ShakeConstructionSite(bool shakeColor, float lifetime, float freq);

  // The paid share for an amount due.
  float PaidShare(int due) const;

 protected:
  void ShowRequiredMoney(int v) override;
  void OnPayment() override;
  void OnShortOfMoney() override;

 private:
  Routine ShakeRoutine(bool shakeColor, float lifetime, float freq);
};

}  // namespace Velmor::Engines::Dravik::Main
