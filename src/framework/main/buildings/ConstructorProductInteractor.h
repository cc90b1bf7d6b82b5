#pragma once
// A build zone paid in products, and optionally money. While the player stands in it without steering, it
// takes one product of each kind still due from the player's carried stack every productTickDuration (they fly
// into the zone and shrink away) and drains money as a pay zone does (BuildZone.h). Its panel lists what is
// still due, one row per requirement with the money first, each row hidden once its part is in. Once both are
// done the constructor is built through the build protocol (docs/buildings.md).
//
// Keys (zone key = <building key>_<constructor>_interactor, the name the zone gives itself at load):
//   <zone key>         the requirements as JSON, {"items": [{"productDefinition": "product:X", "amount": n}]},
//                      written after every product take; only the amounts are read back, by position; the
//                      kinds always come from the level
//   <zone key>_money   the money still due (moneyAmount when missing), 0 once built; a payment is a flow from
//                      the balance, both ends written together about once a game second, when the player
//                      leaves and when the money is all in (as a pay zone's)
// A stored list shorter than the level's keeps the level's amounts for the items it lacks, a stored amount
// reads within 0..the level's amount, and unreadable JSON counts as missing: each with a warning.
#include <string>
#include <vector>

#include "framework/base/buildings/StorableBehaviour.h"
#include "framework/base/products/ProductDefinitionBase.h"
#include "platform/object/Asset.h"
#include "platform/routine/Routine.h"

namespace Velmor::Engines::Dravik::Base {
class ProductContainerBase;
}

namespace Velmor::Engines::Dravik::Main {

class Constructor;
class ConstructorItemUI;

// One product kind a delivery zone asks for and how many are still due.
struct RequirementItem {
  REFLECT_RECORD(RequirementItem)
  Base::ProductDefinitionBase* productDefinition = nullptr;
  int amount = 0;
};

struct RequirementsSaveData {
  REFLECT_RECORD(RequirementsSaveData)
  std::vector<RequirementItem> items;
  // No item has an amount above 0.
  bool IsCompleted() const;
};

class ConstructorProductInteractor : public Base::StorableBehaviour {
  REFLECT(ConstructorProductInteractor, StorableBehaviour)
 public:
  using RequirementItem = Main::RequirementItem;
  using RequirementsSaveData = Main::RequirementsSaveData;

  // --- set by the level ---
  // Holds the panel's rows; empty in the template (the rows are made at the first Refresh).
  Ref<Transform> uiContents;
  // One row of the panel: a ConstructorItemUI at its root.
  TemplateRef constructorItemUIPrefab;
  Sprite moneySprite;
  // The products due, in a fixed order; their amounts are what is still due once the zone has loaded.
  RequirementsSaveData requirements;
  // Money due before anything was paid (0: products only).
  int moneyAmount = 0;
  // The first interval between payments, seconds [> 0]; see BuildZone.h.
  float tickDuration = 0.1f;
  int moneyForOneTick = 1;
  // Seconds between two product takes [> 0; at least 0.01 is used]; each take is one of every kind due.
  float productTickDuration = 0.5f;

  // --- live state ---
  RoutineHandle ticker;
  bool isInteracting = false;

  static const StoredKey kRequirementsKey, kMoneyKey;
  // The int under <zone key>_money, moneyAmount when missing, within 0..moneyAmount.
  virtual int requiredMoney();
  // Stores the value only (the tick builds).
  virtual void setRequiredMoney(int v);
  virtual Constructor* constructor();
  // The build protocol: stores 0 under _money, builds, refreshes the parent building, goes away. Once.
  virtual void Build(bool _animate);
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  // One step at the end of every frame while the player is inside; `_interactor` is the entering object,
  // whose product container (the carried stack) gives the products.
  virtual Routine Tick(Ref<GameObject> _interactor);

  void Load() override;
  void Save() override;
  // The panel: the rows made once, each shown with what is still due or hidden once its part is in.
  void Refresh();

  const std::string& moneyKey() { return _due.key(); }
  const std::string& requirementsKey() { return _saved.key(); }

 private:
  // Reads the stored amounts into `requirements` (Load's step 2).
  void ReadStoredAmounts();
  // One product take: one of every kind still due that the container holds flies into the zone.
  void TakeProducts(Base::ProductContainerBase& container);
  void FlyIn(Base::ProductItem& item);
  void PayElapsed(float& timer, float tick);
  // Each frame of the tick: writes the held ends of the money flow once a game second has passed.
  void PacePayment();
  struct PaymentFlow {
    explicit PaymentFlow(ConstructorProductInteractor* z) : zone(z) {}
    PaymentFlow(const PaymentFlow&) = delete;
    PaymentFlow& operator=(const PaymentFlow&) = delete;
    ~PaymentFlow();
    Ref<ConstructorProductInteractor> zone;
  };
  bool Complete() { return requirements.IsCompleted() && requiredMoney() <= 0; }

  Ref<Constructor> mConstructor;
  bool constructorLooked_ = false;
  bool done_ = false;
  FlowPace pace_;
  // The level's amounts, the bound of what a save may hold.
  std::vector<int> sceneAmounts_;
  std::vector<Ref<ConstructorItemUI>> rows_;
  StoredText _saved{kRequirementsKey, storedOwner()};
  StoredInt _due{kMoneyKey, storedOwner(), [this] { return moneyAmount; },
                 Stored::Between(0, std::function<int()>([this] { return std::max(moneyAmount, 0); }),
                                 "the zone's price")};
};

}  // namespace Velmor::Engines::Dravik::Main
