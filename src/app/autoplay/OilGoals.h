#pragma once
// The bot's oil goal on foot: fetching a driller from the garage's pad once its countdown is over. Driving the
// driller and carrying its hose are not places to stand in; AutoplayOil steers those.
#include "app/autoplay/GoalProvider.h"

namespace autoplay {

// An unlocked garage whose next driller is free, while the oil tank has room: its pad. Finished once the player drives a vehicle or the pad
// no longer offers a driller.
class DrillerPadGoals : public GoalProvider {
 public:
  const char* name() const override { return "fetch a driller"; }
  int priority() const override { return 270; }
  GameObject* Propose(const GoalContext& ctx) override;
  int Progress(GameObject& target, Player& player) const override;
  bool Finished(GameObject& target, Player& player) const override;
};

}  // namespace autoplay
