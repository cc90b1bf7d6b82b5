#pragma once
// The bot's carrying goals: products from the zones that hand them out to the intakes that take them.
#include "app/autoplay/GoalProvider.h"

namespace autoplay {

// Carrying something: the nearest intake (a transfer zone with a demand job whose container has room and
// takes that product), or, for empty barrels, the nearest drop platform (tag "Platform") with room.
// Finished when the hands are empty or the intake is full.
class DropOffGoals : public GoalProvider {
 public:
  const char* name() const override { return "drop off"; }
  int priority() const override { return 200; }
  GameObject* Propose(const GoalContext& ctx) override;
  int Progress(GameObject& target, Player& player) const override;
  bool Finished(GameObject& target, Player& player) const override;
};

// Hands not full: the nearest zone that hands products out (a supply job with products, or a source) whose
// products something takes now. Finished when the hands are full or the stock has run dry.
class PickUpGoals : public GoalProvider {
 public:
  const char* name() const override { return "pick up"; }
  int priority() const override { return 100; }
  GameObject* Propose(const GoalContext& ctx) override;
  int Progress(GameObject& target, Player& player) const override;
  bool Finished(GameObject& target, Player& player) const override;
};

// Carrying what nothing takes now (empty barrels with the shelf full while a pallet waits for the forklift,
// which wants empty hands): the nearest trash bin, which empties the hands as the player walks out of it.
// The bot walks through it; finished with empty hands.
class TrashGoals : public GoalProvider {
 public:
  const char* name() const override { return "throw away"; }
  int priority() const override { return 190; }
  GameObject* Propose(const GoalContext& ctx) override;
  int Progress(GameObject& target, Player& player) const override;
  bool Finished(GameObject& target, Player& player) const override;
  bool WalkThrough() const override { return true; }
};

}  // namespace autoplay
