#pragma once
// The bot's crew goal: hiring at a hiring zone (barrel crew, pump attendants) by standing in it while its
// candidate waits; the zone takes the money in growing ticks.
#include "app/autoplay/GoalProvider.h"

namespace autoplay {

// An open hiring zone whose candidate is waiting for money and whose price the balance covers in full, the
// cheapest first (the nearest of equal ones). Candidates offered for a rewarded video are left alone. Finished
// when the candidate is hired or the money is spent.
class HireZoneGoals : public GoalProvider {
 public:
  const char* name() const override { return "hire"; }
  int priority() const override { return 420; }
  GameObject* Propose(const GoalContext& ctx) override;
  int Progress(GameObject& target, Player& player) const override;
  bool Finished(GameObject& target, Player& player) const override;
};

}  // namespace autoplay
