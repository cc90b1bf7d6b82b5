#pragma once
// The bot's oil goal on foot: fetching a driller from the garage's pad once its countdown is over. Driving the
// driller and carrying its hose are not places to stand in; AutoplayOil steers those.
#include "app/autoplay/GoalProvider.h"

namespace autoplay {

// An unlocked garage whose next driller is free, while the oil tank has room: its pad. Finished once the player
// drives a vehicle or the pad no longer offers a driller. The urgent kind asks only while the tank is less than
// half full, and comes before serving cars: a player watching the tank empty drills before the station stands dry,
// however many cars keep coming.
class DrillerPadGoals : public GoalProvider {
 public:
  static constexpr float kUrgentShare = 0.5f;

  explicit DrillerPadGoals(bool urgent = false) : urgent_(urgent) {}
  const char* name() const override { return "fetch a driller"; }
  int priority() const override { return urgent_ ? 355 : 270; }
  GameObject* Propose(const GoalContext& ctx) override;
  int Progress(GameObject& target, Player& player) const override;
  bool Finished(GameObject& target, Player& player) const override;

 private:
  bool urgent_;
};

}  // namespace autoplay
