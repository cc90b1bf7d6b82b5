#pragma once
// The bot's money goals: paying into build zones and emptying money piles.
#include "app/autoplay/GoalProvider.h"

namespace autoplay {

// While the balance is above 0: the open pay zone with the smallest amount due (the progression's next
// step), the nearest of equal ones, once the balance covers it or when it is less than 15 away (then what the
// balance holds goes in). Upgrade pads are UpgradePadGoals'. Finished when it is built or the money is spent.
class PayZoneGoals : public GoalProvider {
 public:
  const char* name() const override { return "pay"; }
  int priority() const override { return 400; }
  GameObject* Propose(const GoalContext& ctx) override;
  int Progress(GameObject& target, Player& player) const override;
  bool Finished(GameObject& target, Player& player) const override;
};

// The nearest money pile holding money. Finished when it is empty.
class MoneyPileGoals : public GoalProvider {
 public:
  const char* name() const override { return "collect"; }
  int priority() const override { return 300; }
  GameObject* Propose(const GoalContext& ctx) override;
  int Progress(GameObject& target, Player& player) const override;
  bool Finished(GameObject& target, Player& player) const override;
};

}  // namespace autoplay
