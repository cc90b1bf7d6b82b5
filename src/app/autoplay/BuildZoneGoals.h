#pragma once
// The bot's goals at the build zones that are not paid in money alone: delivery zones, which take carried
// products (and money), and rewarded zones, which build for a watched video.
#include "app/autoplay/GoalProvider.h"

namespace autoplay {

// Carrying a product an open delivery zone still asks for, or with every product in and the balance covering
// the money still due: that zone (the nearest of several). Before dropping the products off elsewhere, so
// barrels fetched for the zone end in it. Finished when the hands hold nothing it asks for and its money is
// paid or the balance spent; the zone gone ends it too.
class DeliverGoals : public GoalProvider {
 public:
  const char* name() const override { return "deliver"; }
  int priority() const override { return 310; }
  GameObject* Propose(const GoalContext& ctx) override;
  int Progress(GameObject& target, Player& player) const override;
  bool Finished(GameObject& target, Player& player) const override;
};

// Hands not full and holding nothing but what delivery zones ask for, while an open zone still asks for a
// product: the nearest zone that hands that product out (one of its kinds, or its stock's top item), even with
// its stock empty for the moment (the barrel crew shares the belt's barrels). The products are picked up as a
// player picks them up, by standing in the zone; DeliverGoals takes them on. Finished when the hands are full
// or hold enough for every zone (two seconds without a new one give it up).
class FetchForDeliveryGoals : public GoalProvider {
 public:
  const char* name() const override { return "fetch for a delivery"; }
  // Above collecting: some pile always holds money once three pumps run, and below it the fetch never came.
  int priority() const override { return 305; }
  GameObject* Propose(const GoalContext& ctx) override;
  int Progress(GameObject& target, Player& player) const override;
  bool Finished(GameObject& target, Player& player) const override;
};

// An open rewarded zone while a rewarded video is ready (only with the bot's videos on): stand in it, the ring
// fills, the video plays (the bot waits it out). Finished when the zone is built (gone) or the video was not
// watched.
class RewardZoneGoals : public GoalProvider {
 public:
  const char* name() const override { return "watch a video to build"; }
  // After serving, before collecting (some pile always holds money once three pumps run): one video, once.
  int priority() const override { return 305; }
  GameObject* Propose(const GoalContext& ctx) override;
  int Progress(GameObject& target, Player& player) const override;
  bool Finished(GameObject& target, Player& player) const override;
};

}  // namespace autoplay
