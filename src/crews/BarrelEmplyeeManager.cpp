/*
 * Turns bought levels into walking speed and carrying capacity for single barrel workers. The
 * three setters start EmployeeLevelCR with a fixed place in the actors list, and that routine
 * waits until the place is filled before it writes to the worker's agent and container. A level
 * can therefore be set before its worker has been hired.
 */
#include "crews/BarrelEmplyeeManager.h"

#include "framework/base/products/ProductContainerSequencerBase.h"
#include "platform/log/Log.h"
#include "platform/nav/NavMeshAgent.h"

REGISTER_TYPE(BarrelEmplyeeManager) {
  t.Configurable();
  t.Method("SetEmployee_1_Level", &BarrelEmplyeeManager::SetEmployee_1_Level);
  t.Method("SetEmployee_2_Level", &BarrelEmplyeeManager::SetEmployee_2_Level);
  t.Method("SetEmployee_3_Level", &BarrelEmplyeeManager::SetEmployee_3_Level);
}

namespace {
constexpr float kSpeedFactors[] = {1.2f, 1.5f, 2.0f};
constexpr int kCapacities[] = {2, 3, 4};
}  // namespace

float BarrelEmplyeeManager::SpeedForLevel(int level) {
  return level >= 1 && level <= 3 ? kSpeedFactors[level - 1] * kBaseSpeed : 0;
}

int BarrelEmplyeeManager::CapacityForLevel(int level) { return level >= 1 && level <= 3 ? kCapacities[level - 1] : 0; }

void BarrelEmplyeeManager::SetEmployee_1_Level(int level) {
  if (level != 0) StartCoroutine(EmployeeLevelCR(0, level));
}
void BarrelEmplyeeManager::SetEmployee_2_Level(int level) {
  if (level != 0) StartCoroutine(EmployeeLevelCR(1, level));
}
void BarrelEmplyeeManager::SetEmployee_3_Level(int level) {
  if (level != 0) StartCoroutine(EmployeeLevelCR(2, level));
}

Routine BarrelEmplyeeManager::EmployeeLevelCR(int index, int level) {
  // Index 2 needs at least three actors in the list.
  co_await WaitUntil([this, index] { return static_cast<int>(actors.size()) > index; });
  // An unknown level ends here, so the 0 that the level lookups give for it never reaches the
  // worker as a speed or capacity.
  if (level < 1 || level > 3) co_return;
  auto* worker = actors[index].get();
  if (!worker) co_return;
  Log::Debug("{0} upgrade to level: {1}", worker->gameObject()->name, level);
  if (NavMeshAgent* agent = worker->agent.get()) agent->setSpeed(SpeedForLevel(level));
  if (auto* box = worker->container.get())
    if (auto* layout = box->sequencer()) layout->SetCapacity(CapacityForLevel(level));
}
