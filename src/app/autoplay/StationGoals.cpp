#include "app/autoplay/StationGoals.h"

#include "core/Lazy.h"
#include "crews/PumperManager.h"
#include "economy/MoneyStackerGeneric.h"
#include "framework/main/actors/ActorQueue.h"
#include "platform/scene/TrackedComponents.h"
#include "player/PlayerOil.h"
#include "station/CustomerCar.h"
#include "station/GasStation.h"
#include "station/Pump.h"
#include "station/PumpTrigger.h"

namespace autoplay {

namespace {
// The gun of `pump` is in the player's hand.
bool InHand(Pump& pump) {
  auto* p = Lazy::playerOil.get();
  return p && pump.PumpGun && pump.IsPumpGunCarried() && pump.PumpGun->transform()->parent() == p->GetHandTransform();
}

// The pump a pick or plug point belongs to.
Pump* Owner(GameObject& target) {
  auto* trigger = target.GetComponent<PumpTrigger>();
  return trigger ? trigger->owner.get() : nullptr;
}

// An idle attendant stands at the front of the line and will be sent to the next open pump within a second.
bool AttendantFree(Scene& scene) {
  for (PumperManager* m : scene.system<TrackedComponents<PumperManager>>().items())
    if (m->gameObject()->activeInHierarchy() && m->actorQueue && m->actorQueue->CanPull(false)) return true;
  return false;
}

// Somebody on the crew is already walking to this pump.
bool Served(Scene& scene, const Pump* pump) {
  for (PumperManager* m : scene.system<TrackedComponents<PumperManager>>().items())
    if (m->InJobsPool(pump)) return true;
  return false;
}
}  // namespace

GameObject* PlugGunGoals::Propose(const GoalContext& ctx) {
  for (Pump* pump : ctx.scene.system<TrackedComponents<Pump>>().items()) {
    if (!pump->gameObject()->activeInHierarchy() || !InHand(*pump)) continue;
    PumpTrigger* plug = pump->EmployeePlugPoint.get();
    if (plug && pump->HasWaitingCar() && plug->gameObject() != ctx.skip) return plug->gameObject();
  }
  return nullptr;
}

int PlugGunGoals::Progress(GameObject& target, Player&) const {
  Pump* pump = Owner(target);
  return pump && pump->IsPumpGunPlugged ? 1 : 0;
}

bool PlugGunGoals::Finished(GameObject& target, Player&) const {
  Pump* pump = Owner(target);
  return !pump || !pump->HasWaitingCar() || pump->IsPumpGunPlugged || !InHand(*pump);
}

GameObject* ServePumpGoals::Propose(const GoalContext& ctx) {
  if (AttendantFree(ctx.scene)) return nullptr;
  for (MoneyStackerGeneric* m : ctx.scene.system<TrackedComponents<MoneyStackerGeneric>>().items())
    if (m->gameObject()->activeInHierarchy() && m->totalMoney() >= kCollectFirst) return nullptr;
  Nearest pick(ctx.at);
  for (Pump* pump : ctx.scene.system<TrackedComponents<Pump>>().items()) {
    PumpTrigger* point = pump->EmployeePickPoint.get();
    if (!point || !pump->gameObject()->activeInHierarchy() || point->gameObject() == ctx.skip) continue;
    if (pump->IsAvailable() && !Served(ctx.scene, pump)) pick.Offer(point->gameObject());
  }
  return pick.best();
}

int ServePumpGoals::Progress(GameObject& target, Player&) const {
  Pump* pump = Owner(target);
  return pump && !pump->IsPumpGunFree ? 1 : 0;
}

bool ServePumpGoals::Finished(GameObject& target, Player&) const {
  Pump* pump = Owner(target);
  // A station run dry on the way gives no gun (the pick point hands it out only with oil to pump).
  return !pump || !pump->HasWaitingCar() || !pump->IsPumpGunFree ||
         (pump->RegisteredStation && !pump->RegisteredStation->HasOil());
}

namespace {
// The pump whose pile this is.
Pump* PileOwner(Scene& scene, GameObject& pile) {
  for (Pump* pump : scene.system<TrackedComponents<Pump>>().items())
    if (pump->moneyStacker && pump->moneyStacker->gameObject() == &pile) return pump;
  return nullptr;
}

// A car being filled: the gun in it and oil to fill it with (without oil it waits half full for a delivery).
bool Filling(Pump& pump) {
  return pump.IsPumpGunPlugged && pump.HasWaitingCar() && pump.RegisteredStation && pump.RegisteredStation->HasOil();
}
}  // namespace

GameObject* AwaitPaymentGoals::Propose(const GoalContext& ctx) {
  // Attendants serve the cars: the bot has better things to do than wait for each.
  for (PumperManager* m : ctx.scene.system<TrackedComponents<PumperManager>>().items())
    if (!m->jobsPool.empty() || (m->actorQueue && !m->actorQueue->actors.empty())) return nullptr;
  Nearest pick(ctx.at);
  for (Pump* pump : ctx.scene.system<TrackedComponents<Pump>>().items()) {
    GameObject* pile = pump->moneyStacker ? pump->moneyStacker->gameObject() : nullptr;
    if (!pile || pile == ctx.skip || !pump->gameObject()->activeInHierarchy() || !Filling(*pump)) continue;
    auto* stack = pump->moneyStacker.get();
    if (stack->totalMoney() == 0) pick.Offer(pile);
  }
  return pick.best();
}

int AwaitPaymentGoals::Progress(GameObject& target, Player&) const {
  // The car's fill, in percent: it rises while the bot waits.
  Scene* scene = target.scene();
  Pump* pump = scene ? PileOwner(*scene, target) : nullptr;
  return pump && pump->waitingCar ? static_cast<int>(pump->waitingCar->fuelRatio * 100) : 0;
}

bool AwaitPaymentGoals::Finished(GameObject& target, Player&) const {
  Scene* scene = target.scene();
  Pump* pump = scene ? PileOwner(*scene, target) : nullptr;
  auto* pile = target.GetComponent<MoneyStackerGeneric>();
  return !pump || !pile || pile->totalMoney() > 0 || !Filling(*pump);
}

}  // namespace autoplay
