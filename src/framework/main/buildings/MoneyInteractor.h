#pragma once
// Pay-to-build zone: a trigger volume inside an open constructor. While the player stands in it (and, for
// this plain kind, does not steer) money flows from the balance into the zone, faster and faster; the
// amount still due is stored under <zone key>_money, and when it reaches zero the constructor is built.
// A payment is a flow from the balance into the zone: both ends are held while the player pays and written
// together (one commit) about once a game second, when the player leaves and when the zone is complete.
#include <string>

#include "framework/base/buildings/StorableBehaviour.h"
#include "platform/physics/Colliders.h"
#include "platform/routine/Routine.h"
#include "platform/ui/Text.h"

namespace Velmor::Engines::Dravik::Main {

class Constructor;

class MoneyInteractor : public Base::StorableBehaviour {
  REFLECT(MoneyInteractor, StorableBehaviour)
 public:
  // The price: what is due before anything was paid.
  int moneyAmount = 0;
  Ref<Text> moneyText;
  // The first interval between payments (seconds); it shrinks by 5 % every frame the player stays.
  float tickDuration = 0.1f;
  int moneyForOneTick = 1;
  RoutineHandle ticker;
  bool isInteracting = false;

  // Persisted: the int under storageKey() + "_money", moneyAmount when missing, 0 (paid) to moneyAmount.
  static const StoredKey kMoneyKey;
  virtual int requiredMoney();
  // Shows and stores the amount; builds (live) once it reaches zero.
  void setRequiredMoney(int v);
  // The nearest Constructor above the zone, looked up once.
  virtual Constructor* constructor();
  // The build protocol: store the completion, build, refresh the parent building, go away.
  virtual void Build(bool _animate);
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  virtual Routine TickMoney();

  void Load() override;

  const std::string& moneyKey() { return _due.key(); }

 protected:
  // Ends the payment flow when the routine that pays ends, however it ends (the player leaves, the zone goes):
  // the balance and the amount due are written together.
  struct PaymentFlow {
    explicit PaymentFlow(MoneyInteractor* z) : zone(z) {}
    PaymentFlow(const PaymentFlow&) = delete;
    PaymentFlow& operator=(const PaymentFlow&) = delete;
    ~PaymentFlow();
    Ref<MoneyInteractor> zone;
  };
  // At the start of a paying routine: `PaymentFlow flow{this}; BeginPayment();`.
  void BeginPayment() { pace_.Start(); }
  // Pays for the whole intervals in `timer`; false once the zone is complete (it is going away then).
  bool PayElapsed(float& timer, float tick);
  // Each frame of a paying routine: writes the held ends once a game second has passed since they were written.
  void PacePayment();
  // Shows the amount due on the zone's sign.
  virtual void ShowRequiredMoney(int v);
  virtual void OnPayment() {}
  virtual void OnShortOfMoney() {}

  Ref<Constructor> mConstructor;
  bool constructorLooked_ = false;
  // Built (the object goes at the end of the frame): the zone takes nothing more.
  bool done_ = false;
  FlowPace pace_;
  StoredInt _due{kMoneyKey, storedOwner(), [this] { return moneyAmount; },
                 Stored::Between(0, std::function<int()>([this] { return std::max(moneyAmount, 0); }),
                                 "the zone's price")};
};

}  // namespace Velmor::Engines::Dravik::Main
