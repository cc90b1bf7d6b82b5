#pragma once
// The bot's upgrade goal: paying for an upgrade pad (an upgrade constructor's pay zone, such as an output
// machine's pipe upgrades) once the balance covers it in full; the progression's pay zones are PayZoneGoals'.
#include "app/autoplay/GoalProvider.h"

namespace autoplay {

// Whether this pay zone sells an upgrade rather than a construction of the progression.
bool IsUpgradePad(GameObject& zone);
// The smallest amount still due at an open construction pay zone (upgrade pads left out); 0 when none is open.
int CheapestConstructionDue(Scene& scene);

// The open upgrade pad with the smallest amount due that the balance covers, while the balance does not cover
// the cheapest open construction (that one comes first), the nearest of equal ones. Finished when it is bought
// or the money is spent.
class UpgradePadGoals : public GoalProvider {
 public:
  const char* name() const override { return "upgrade"; }
  int priority() const override { return 410; }
  GameObject* Propose(const GoalContext& ctx) override;
  int Progress(GameObject& target, Player& player) const override;
  bool Finished(GameObject& target, Player& player) const override;
};

// Buying stat upgrades through the pads' popups, as a player does: the bot walks onto the pad of an item (the
// player's, the garage's, a hired worker's, the forklift's) whose next step costs at most an eighth of the
// balance and leaves enough for the cheapest open construction, so that the progression keeps its money;
// standing on the pad it presses the row's orange button in the open popup. Rewarded options are left alone.
// Finished when nothing on the pad is worth buying now.
class UpgradePopupGoals : public GoalProvider {
 public:
  const char* name() const override { return "upgrade popup"; }
  int priority() const override { return 405; }
  GameObject* Propose(const GoalContext& ctx) override;
  void AtTarget(GameObject& target, Player& player) override;
  int Progress(GameObject& target, Player& player) const override;
  bool Finished(GameObject& target, Player& player) const override;
};

}  // namespace autoplay
