/*
 * Sends pump attendants to work and applies their bought levels. Start launches DispatchCR, which
 * runs for the manager's whole life, pairing an open pump with the attendant at the front of
 * actorQueue and handing that attendant a JobCR. JobCR keeps the pump in jobsPool while it is
 * served, which stops DispatchCR from sending a second attendant, and finally returns the
 * attendant to the queue.
 */
#include "crews/PumperManager.h"

#include <algorithm>

#include "framework/main/actors/ActorQueue.h"
#include "platform/nav/NavMeshAgent.h"
#include "station/GasStation.h"
#include "station/Pump.h"
#include "station/PumpTrigger.h"

REGISTER_TYPE(PumperEmployee) {
  t.Field("Hand", &PumperEmployee::Hand);
  t.Field("Job", &PumperEmployee::Job);
}

REGISTER_TYPE(PumperManager) {
  t.Configurable();
  t.Field("actorQueue", &PumperManager::actorQueue);
  t.Method("SetEmployee_1_Level", &PumperManager::SetEmployee_1_Level);
  t.Method("SetEmployee_2_Level", &PumperManager::SetEmployee_2_Level);
  t.Method("SetEmployee_3_Level", &PumperManager::SetEmployee_3_Level);
}

namespace {
constexpr float kBaseSpeed = 3.5f;
constexpr float kSpeedFactors[] = {1.2f, 1.5f, 2.0f};
}  // namespace

// The range check also guards the table: level 2 reads entry 1 and gives 1.5 * 3.5 = 5.25.
float PumperManager::SpeedForLevel(int level) {
  return level >= 1 && level <= 3 ? kSpeedFactors[level - 1] * kBaseSpeed : 0;
}

void PumperManager::Start() {
  gasStation = GetComponent<GasStation>();
  StartCoroutine(DispatchCR());
}

void PumperManager::SetEmployee_1_Level(int level) {
  if (level != 0) StartCoroutine(EmployeeLevelCR(0, level));
}
void PumperManager::SetEmployee_2_Level(int level) {
  if (level != 0) StartCoroutine(EmployeeLevelCR(1, level));
}
void PumperManager::SetEmployee_3_Level(int level) {
  if (level != 0) StartCoroutine(EmployeeLevelCR(2, level));
}

int PumperManager::HiredCount() const {
  const auto* queue = actorQueue.get();
  if (!queue) return 0;
  int n = 0;
  // Only names that begin with the prefix count; Join in the hiring zone gives that name at the
  // moment of hiring.
  for (int i = 0; i < queue->transform()->childCount(); ++i)
    if (queue->transform()->GetChild(i)->gameObject()->name.rfind("Employee_", 0) == 0) ++n;
  return n;
}

bool PumperManager::InJobsPool(const Pump* pump) const {
  return std::any_of(jobsPool.begin(), jobsPool.end(), [pump](const Ref<Pump>& p) { return p.get() == pump; });
}

Routine PumperManager::DispatchCR() {
  while (true) {
    co_await WaitForSeconds(1.0f);
    GasStation* station = gasStation.get();
    auto* queue = actorQueue.get();
    if (!station || !queue) continue;
    Pump* openJob = nullptr;
    // The first match in the station's own order wins, and the loop ends there, so at most one
    // attendant leaves per second.
    for (auto& p : station->allPumps)
      if (p && p->IsAvailable() && !InJobsPool(p.get())) {
        openJob = p.get();
        break;
      }
    if (!openJob || !queue->CanPull(false)) continue;
    auto* pumper = dynamic_cast<PumperEmployee*>(queue->Pull());
    if (!pumper) continue;
    pumper->SetCoroutine(JobCR(pumper, openJob), true);
  }
}

// Both Refs are taken by value so that they live in the coroutine's frame. Either object may be
// destroyed during a walk, so they are checked again after each one.
Routine PumperManager::JobCR(Ref<PumperEmployee> pumper, Ref<Pump> pump) {
  if (!pumper || !pump) co_return;
  pumper->Job = pump;
  jobsPool.emplace_back(pump);
  // Stays false when there is no pick point or the gun could not be taken; the walk to the car is
  // then skipped.
  bool picked = false;
  if (PumpTrigger* pick = pump->EmployeePickPoint.get()) {
    RoutineHandle walk = pumper->Walk(pick->transform()->position(), "Walk", "Idle", false);
    co_await walk;
    if (pumper && pump) {
      Transform* hand = pumper->Hand ? pumper->Hand.get() : pumper->transform();
      picked = pick->PickPumpgun(hand, false);
    }
  }
  if (picked && pumper && pump && pump->EmployeePlugPoint) {
    PumpTrigger* plug = pump->EmployeePlugPoint.get();
    RoutineHandle walk = pumper->Walk(plug->transform()->position(), "Walk", "Idle", false);
    co_await walk;
    if (pump && pump->EmployeePlugPoint) pump->EmployeePlugPoint->PlugPumpgun(false);
  }
  // Reached whether or not the gun was plugged in, otherwise the pump would stay reserved and get
  // no attendant again. Entries of destroyed pumps are dropped as well.
  std::erase_if(jobsPool, [&pump](const Ref<Pump>& p) { return !p || p == pump; });
  if (!pumper) co_return;
  pumper->Job = nullptr;
  if (actorQueue) actorQueue->Add(pumper.get());
}

Routine PumperManager::EmployeeLevelCR(int index, int level) {
  // Levels may be applied before the worker has been created, so this waits: index 2 needs at
  // least three children in the queue.
  co_await WaitUntil([this, index] { return actorQueue && actorQueue->transform()->childCount() > index; });
  if (level < 1 || level > 3) co_return;
  Transform* child = actorQueue->transform()->GetChild(index);
  auto* pumper = child ? child->gameObject()->GetComponent<PumperEmployee>() : nullptr;
  if (pumper && pumper->agent) pumper->agent->setSpeed(SpeedForLevel(level));
}
