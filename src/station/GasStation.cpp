/*
 * Keeps the station's stored oil and its visible tank in step, takes in barrels, and sends out
 * customer cars. The stored level picks both the tank object and its capacity, so a change of
 * level has to be followed by LoadUpgrades. Barrels raise the amount and WithdrawOil lowers it;
 * both then hand the new amount to the tank, whose own value answers HasOil and HasSpace.
 * SpawnCar, started from Start, relies on the order SortPumps leaves and on carSpawnReady, which
 * it clears for each car and OnTriggerEnter raises again.
 */
#include "station/GasStation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/base/products/ProductDefinitionBase.h"
#include "framework/main/buildings/ProductCapacityCanvas.h"
#include "platform/log/Log.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/Instantiate.h"
#include "platform/services/Haptics.h"
#include "platform/spline/SplinePath.h"
#include "platform/tween/Tweens.h"
#include "station/CarWasher.h"
#include "station/CustomerCar.h"
#include "station/FuelTank.h"
#include "station/Pump.h"

REGISTER_TYPE(GasStation) {
  t.Field("pathEntry", &GasStation::pathEntry);
  t.Field("carPrefab", &GasStation::carPrefab);
  t.Field("allPumps", &GasStation::allPumps);
  t.Field("Washer", &GasStation::Washer);
  t.Field("fuelTanks", &GasStation::fuelTanks);
  t.Field("levelCapacities", &GasStation::levelCapacities);
  t.Field("OilPos1", &GasStation::OilPos1);
  t.Field("OilPos2", &GasStation::OilPos2);
  t.Field("gasPerPump", &GasStation::gasPerPump);
  t.Field("amountCanvas", &GasStation::amountCanvas);
  t.Field("carSpawnReady", &GasStation::carSpawnReady);
}

const StoredKey GasStation::kLevelKey{"GasStation", "building key_object", "", "OilTankLevel"};
const StoredKey GasStation::kOilKey{"GasStation", "building key_object", "", "GasStationOilAmount"};

int GasStation::currentLevel() { return _level.get(); }

void GasStation::setCurrentLevel(int level) { _level.set(level); }

float GasStation::oilAmount() { return _oil.get(); }

void GasStation::setOilAmount(float amount) {
  _oil.set(amount);
  RefreshCanvas();
}

void GasStation::EndWithdrawal() { _oil.flush(); }

// A level past the end of the table gives 0. Only the upper end is checked here, because the
// stored level's range already rules out a negative index.
float GasStation::capacity() {
  int level = currentLevel();
  if (level >= static_cast<int>(levelCapacities.size())) return 0;
  return levelCapacities[level];
}

void GasStation::RefreshCanvas() {
  if (auto* canvas = amountCanvas.get()) canvas->SetText(Mathf::RoundToInt(oilAmount()), Mathf::RoundToInt(capacity()));
}

FuelTank* GasStation::currentTank() {
  int level = currentLevel();
  return level < static_cast<int>(fuelTanks.size()) ? fuelTanks[level].get() : nullptr;
}

void GasStation::Start() {
  RefreshCanvas();
  StorableBehaviour::Start();
  cars.clear();
  LoadUpgrades();
  StartCoroutine(SpawnCar());
}

void GasStation::OnTriggerEnter(Collider& other) {
  if (other.gameObject()->GetComponentInParent<CustomerCar>()) carSpawnReady = true;
}

bool GasStation::HasOil() {
  FuelTank* tank = currentTank();
  return tank && tank->HasOil();
}

bool GasStation::HasSpace() {
  FuelTank* tank = currentTank();
  return tank && tank->HasSpace();
}

// With a capacity of 1000 and 100 per barrel, 900 stored still takes a barrel and 901 does not,
// although the tank has space in both cases.
bool GasStation::CanTakeBarrel() { return capacity() >= oilAmount() + static_cast<float>(gasPerPump); }

void GasStation::Take(Velmor::Engines::Dravik::Base::ProductItem* barrel, GameObject*) { GiveBarrel(barrel ? barrel->gameObject() : nullptr); }

// The oil is counted before anything moves, so the barrel's flight is only for show and a null
// barrel still adds gasPerPump.
void GasStation::GiveBarrel(GameObject* barrel) {
  setOilAmount(oilAmount() + static_cast<float>(gasPerPump));
  if (FuelTank* tank = currentTank()) tank->SetValue(oilAmount());
  Haptics::Light();
  if (!barrel) return;
  Transform* bt = barrel->transform();
  Tweens::Kill(bt);
  Transform* pos1 = OilPos1.get();
  Transform* pos2 = OilPos2.get();
  if (!pos1 || !pos2) {
    Destroy(barrel);
    return;
  }
  Tweens::Move(bt, pos1->position(), 0.1f);
  Tweens::Rotate(bt, pos1->rotation(), 0.1f);
  Vec3 to = pos2->position();
  Quat turn = pos2->rotation();
  Ref<GameObject> item = barrel;
  // Second leg: after 0.1 s at OilPos1 the barrel sinks to OilPos2 in 0.2 s and is destroyed
  // there. The Ref is tested before bt is used, since the barrel may be gone by then.
  Tweens::DelayedCall(0.1f, [bt, to, turn, item] {
    if (!item) return;
    Tweens::Move(bt, to, 0.2f);
    Tweens::Rotate(bt, turn, 0.2f).SetTarget(bt).OnComplete([item] {
      if (item) Destroy(item.get());
    });
  }).SetTarget(bt);
}

void GasStation::WithdrawOil(float amount) {
  _oil.hold(std::max(oilAmount() - amount, 0.0f));
  RefreshCanvas();
  if (FuelTank* tank = currentTank()) tank->SetValue(oilAmount());
}

void GasStation::RegisterPump(Pump* pump) { allPumps.emplace_back(pump); }

void GasStation::Upgrade() {
  int level = currentLevel();
  if (level >= kMaxLevel) return;
  // The level changes first because LoadUpgrades reads it through currentTank and capacity. The
  // oil is kept: 800 of 1000 becomes 800 of 2500.
  setCurrentLevel(level + 1);
  LoadUpgrades();
}

void GasStation::LoadUpgrades() {
  for (auto& tank : fuelTanks)
    if (tank) tank->gameObject()->SetActive(false);
  if (FuelTank* tank = currentTank()) tank->Setup(capacity(), oilAmount());
  RefreshCanvas();
}

void GasStation::SortPumps() {
  // Destroyed pumps (a constructor rebuilt) drop out of the list here.
  allPumps.erase(std::remove_if(allPumps.begin(), allPumps.end(), [](const Ref<Pump>& p) { return !p; }),
                 allPumps.end());
  for (auto& pump : allPumps) {
    // This local list is the pump's, not the station's own cars. A destroyed car left in it would
    // keep counting against the pump.
    auto& cars = pump->RegisteredCars;
    cars.erase(std::remove_if(cars.begin(), cars.end(), [](const Ref<CustomerCar>& c) { return !c; }), cars.end());
  }
  // Dereferences every entry, so the empty ones must be gone by now. Ties keep their order: counts
  // 1, 0, 0 for A, B, C give B, C, A.
  std::stable_sort(allPumps.begin(), allPumps.end(), [](const Ref<Pump>& a, const Ref<Pump>& b) {
    return a->RegisteredCars.size() < b->RegisteredCars.size();
  });
}

Routine GasStation::SpawnCar() {
  while (true) {
    SortPumps();
    // The front pump has the fewest cars, so if it holds two, no pump has room. A car just spawned
    // is in no pump's list yet; carSpawnReady is what holds back the next one meanwhile.
    if (carSpawnReady && !allPumps.empty() && allPumps.front()->RegisteredCars.size() <= 1) {
      GameObject* made = !carPrefab.empty() ? Instantiate(carPrefab) : nullptr;
      CustomerCar* car = made ? made->GetComponent<CustomerCar>() : nullptr;
      if (car) {
        carSpawnReady = false;
        car->distance = 0;
        car->station = this;
        car->path = pathEntry;
        car->state = CustomerCar::CarStates::Entering;
        car->StartCoroutine(car->CarLife());
        cars.emplace_back(car);
      } else {
        // Without this, a template lacking a CustomerCar would leave one more object behind each
        // second, as carSpawnReady stays true and the next pass tries again.
        if (made) Destroy(made);
        if (!_warnedNoCar)
          Log::Warning("[STATION] {0}: the car template makes no CustomerCar; no car is spawned", storageKey());
        _warnedNoCar = true;
      }
    }
    // Outside the if, so that every pass gives up control, whether or not a car was made.
    co_await WaitForSeconds(1.0f);
  }
}
