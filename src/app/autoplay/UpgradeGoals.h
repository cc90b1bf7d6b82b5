#pragma once
// The bot's upgrade goal: paying for an upgrade pad (an upgrade constructor's pay zone, such as an output
// machine's pipe upgrades) once the balance covers it in full; the progression's pay zones are PayZoneGoals'.
#include "app/autoplay/GoalProvider.h"

namespace autoplay {

// Whether this pay zone sells an upgrade rather than a construction of the progression.
bool IsUpgradePad(GameObject& zone);

// The open upgrade pad with the smallest amount due that the balance covers, the nearest of equal ones.
// Finished when it is bought or the money is spent.
class UpgradePadGoals : public GoalProvider {
 public:
  const char* name() const override { return "upgrade"; }
  int priority() const override { return 410; }
  GameObject* Propose(const GoalContext& ctx) override;
  int Progress(GameObject& target, Player& player) const override;
  bool Finished(GameObject& target, Player& player) const override;
};

}  // namespace autoplay
