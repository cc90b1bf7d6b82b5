#pragma once
// The bot's rewarded videos beyond the build zones (BuildZoneGoals' RewardZoneGoals), taken where the game
// offers them and a player would, while a video is ready; only with the bot's videos on (--bot-videos, on by
// default). None of them is needed to reach the take-off: the game's required path is paid in money and
// products. All stand just above collecting (300): once three pumps run some pile always holds money, and
// below that a goal never comes.
#include "app/autoplay/GoalProvider.h"

namespace autoplay {

// The prospection centre's pad, once no petrol hole is free (every one has a rig) and the field holds fewer
// than the centre reveals: the video starts a sweep that reveals new holes. Finished when the sweep starts, a
// hole is free again or no video is ready.
class ProspectionGoals : public GoalProvider {
 public:
  const char* name() const override { return "prospect"; }
  int priority() const override { return 305; }
  GameObject* Propose(const GoalContext& ctx) override;
  int Progress(GameObject& target, Player& player) const override;
  bool Finished(GameObject& target, Player& player) const override;
};

// The driller garage's pad during its countdown, when its video badge shows, the oil tank is less than half full
// (oil is short: a player would not wait the countdown out then) and a new rig would pump (as for a free
// driller: a free slot, a free hole). Finished once the player drives, the countdown is over (the free pad goal
// takes it) or the badge is gone.
class GarageVideoGoals : public GoalProvider {
 public:
  const char* name() const override { return "driller for a video"; }
  int priority() const override { return 305; }
  GameObject* Propose(const GoalContext& ctx) override;
  int Progress(GameObject& target, Player& player) const override;
  bool Finished(GameObject& target, Player& player) const override;
};

// An open hiring zone whose waiting candidate is offered for a video. Finished once hired, or when the zone
// offers someone else or nothing.
class HireVideoGoals : public GoalProvider {
 public:
  const char* name() const override { return "hire for a video"; }
  int priority() const override { return 305; }
  GameObject* Propose(const GoalContext& ctx) override;
  int Progress(GameObject& target, Player& player) const override;
  bool Finished(GameObject& target, Player& player) const override;
};

}  // namespace autoplay
