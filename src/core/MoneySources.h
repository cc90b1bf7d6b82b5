#pragma once
// Where the player can earn money now, or spend it on something other than a pay zone. While the next pay zone
// costs more than the player has, the guidance arrow (player/Arrow) points at the best offer of the scene's money
// sources instead: a component that derives from IMoneySource is one (the scene tracks them:
// TrackedComponents<IMoneySource>), whatever its subsystem. An offer of kAffordable (a candidate the player can
// hire now) stands with the affordable pay zones: the nearest of them all is shown.
//
//   class MoneyStackerGeneric : public Behaviour, public IMoneySource {
//     bool MoneyOfferNow(MoneyOffer& out) override;  // a pile with money: walk over it
//   };
//
// An offer may carry a first-time hint: the text is shown on the HUD while the arrow points at the offer, until
// the action is first done (`hintKey` then holds 1 in the save) and never again.
class Transform;

struct MoneyOffer {
  Transform* where = nullptr;
  // Higher first; equal ones go to the nearest. kAffordable: a place to pay that the money covers; kCollect: money
  // lies ready; kServe: an action earns it (a car to fill); kSupply: work that lets others earn (fuel for the
  // station); kFeed: work that feeds a line whose earnings come later (empty barrels for the shelf).
  int priority = 0;
  const char* hintKey = nullptr;   // null: no hint
  const char* hintText = nullptr;
};

class IMoneySource {
 public:
  static constexpr int kFeed = 0;
  static constexpr int kSupply = 1;
  static constexpr int kServe = 2;
  static constexpr int kCollect = 3;
  static constexpr int kAffordable = 4;
  virtual ~IMoneySource() = default;
  // Fills `out` and returns true when the player can earn here now.
  virtual bool MoneyOfferNow(MoneyOffer& out) = 0;
};

// The first-time hints' done flags ("hint_..._done", 1 once done): stored values of the game as a whole.
namespace HintKeys {
inline constexpr const char* kPumpGun = "hint_pump_gun_done";
inline constexpr const char* kBarrelsToShelf = "hint_barrels_to_shelf_done";
inline constexpr const char* kForkliftToPallet = "hint_forklift_to_pallet_done";
}  // namespace HintKeys

namespace Hints {
// The hint was acted on: it never shows again.
void Done(const char* key);
bool IsDone(const char* key);
}  // namespace Hints
