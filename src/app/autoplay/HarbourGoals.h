#pragma once
// The bot at the harbour: goods carried to a ship waiting for cargo, a VIP ship's treasure chest (its pop-up pays
// for a rewarded video), and an open chest pop-up answered with its buttons as a player would. The forks bring
// green barrels and goods pallets to the crane's drop zone too (AutoplayGoods, AutoplayForklift).
#include "app/autoplay/GoalProvider.h"
#include "app/autoplay/ProductGoals.h"

namespace autoplay {

// A treasure chest on the quay that has not been opened (its collider on) and has grown in. Finished once it
// is opened (the collider goes off) or gone.
class TreasureChestGoals : public GoalProvider {
 public:
  const char* name() const override { return "open chest"; }
  int priority() const override { return 395; }
  GameObject* Propose(const GoalContext& ctx) override;
  int Progress(GameObject& target, Player& player) const override;
  bool Finished(GameObject& target, Player& player) const override;
};

// A ship waits at the quay with almost nothing in the crane's drop zone, and the hands are empty: the nearest
// drop that hands out goods the harbour takes (tires, rolls, coloured barrels) while the harbour has room for
// them. Carried, they go to the nearest intake that takes them (drop off). Finished as a pick up is. Below
// collecting money: the piles come first.
class ShipCargoGoals : public PickUpGoals {
 public:
  const char* name() const override { return "load ship"; }
  int priority() const override { return 295; }
  GameObject* Propose(const GoalContext& ctx) override;
};

// While a chest's pop-up is open: clicks "watch" once a video is ready (the button takes clicks then), or "no
// thanks" once it shows and no video has come for kGiveUpSeconds. True while a pop-up is open: the bot does
// nothing else meanwhile (the player's stick is off).
class ChestPopupAnswer {
 public:
  static constexpr float kGiveUpSeconds = 6;
  bool Frame(float dt);

 private:
  float open_ = 0;
};

}  // namespace autoplay
