#pragma once
// The bot's carrying goals: products from the zones that hand them out to the intakes that take them.
#include "app/autoplay/GoalProvider.h"

namespace autoplay {

// Carrying something: the nearest intake (a transfer zone with a demand job whose container has room and
// takes that product). Finished when the hands are empty or the intake is full.
class DropOffGoals : public GoalProvider {
 public:
  const char* name() const override { return "drop off"; }
  int priority() const override { return 200; }
  GameObject* Propose(const GoalContext& ctx) override;
  int Progress(GameObject& target, Player& player) const override;
  bool Finished(GameObject& target, Player& player) const override;
};

// Hands not full: the nearest zone that hands products out (a supply job with products, or a source).
// Finished when the hands are full.
class PickUpGoals : public GoalProvider {
 public:
  const char* name() const override { return "pick up"; }
  int priority() const override { return 100; }
  GameObject* Propose(const GoalContext& ctx) override;
  int Progress(GameObject& target, Player& player) const override;
  bool Finished(GameObject& target, Player& player) const override;
};

}  // namespace autoplay
