#pragma once
// The fuel station: delivered fuel barrels fill its storage tank, pumps draw from it to fill customer cars,
// and it spawns those cars, one at a time, while some pump has room for another. The stored amount and the
// tank's size level are saved; the tank grows through upgrades (1000, 2500, 5000 by default).
#include <string>
#include <vector>

#include "framework/base/buildings/StorableBehaviour.h"
#include "framework/base/transfer/IProductTaker.h"
#include "framework/base/upgrades/IUpgradable.h"
#include "platform/object/Asset.h"
#include "platform/routine/Routine.h"

class CarWasher;
class CustomerCar;
class FuelTank;
class Pump;
class SplinePath;
namespace Velmor::Engines::Dravik::Main {
class ProductCapacityCanvas;
}

class GasStation : public Velmor::Engines::Dravik::Base::StorableBehaviour,
                   public Velmor::Engines::Dravik::Base::IUpgradable,
                   public Velmor::Engines::Dravik::Base::IProductTaker {
  REFLECT(GasStation, StorableBehaviour)
 public:
  Ref<SplinePath> pathEntry;
  TemplateRef carPrefab;
  std::vector<Ref<CustomerCar>> cars;  // every car spawned; nothing reads it
  std::vector<Ref<Pump>> allPumps;     // re-sorted whenever a car is spawned or chooses a pump
  Ref<CarWasher> Washer;
  std::vector<Ref<FuelTank>> fuelTanks;  // one per level
  std::vector<float> levelCapacities{1000, 2500, 5000};
  Ref<Transform> OilPos1;
  Ref<Transform> OilPos2;
  int gasPerPump = 100;
  Ref<Velmor::Engines::Dravik::Main::ProductCapacityCanvas> amountCanvas;
  bool carSpawnReady = true;

  // Saved under storageKey() + "OilTankLevel" (0..2) and + "GasStationOilAmount" (100 when missing, at most
  // the capacity).
  static const StoredKey kLevelKey, kOilKey;
  static constexpr int kMaxLevel = 2;
  int currentLevel();
  void setCurrentLevel(int level);
  float oilAmount();
  void setOilAmount(float amount);
  // The pumps draw oil frame by frame into cars, which are not saved: it is saved when a car's filling ends, in
  // the frame the car pays (a kill during a fill gives the station its oil back, and the car never pays).
  void EndWithdrawal();
  // Capacity of the current level.
  float capacity();

  void Start() override;
  void OnTriggerEnter(Collider& other) override;

  bool HasOil();
  bool HasSpace();
  // A barrel is only taken when it fits whole.
  bool CanTakeBarrel();
  // Takes a fuel barrel already removed from its container and empties it into the tank.
  void GiveBarrel(GameObject* barrel);
  // As the receiver of the forks' fuel barrels: taking while HasSpace, room for a barrel while CanTakeBarrel,
  // each barrel taken through GiveBarrel.
  bool IsTaking() override { return HasSpace(); }
  bool HasRoomFor(Velmor::Engines::Dravik::Base::ProductItem&) override { return CanTakeBarrel(); }
  void Take(Velmor::Engines::Dravik::Base::ProductItem* barrel, GameObject* carrier) override;
  void WithdrawOil(float amount);
  void RegisterPump(Pump* pump);
  void Upgrade() override;
  void LoadUpgrades() override;
  Routine SpawnCar();
  // Pumps by their committed cars, fewest first.
  void SortPumps();

 private:
  FuelTank* currentTank();
  void RefreshCanvas();
  bool _warnedNoCar = false;
  // An out-of-range level reads as level 0, as before upgrades.
  StoredInt _level{kLevelKey, storedOwner(), 0,
                   Stored::OrDefault(Stored::Between(0, kMaxLevel, "the station's level table (1000, 2500, 5000)"))};
  StoredFloat _oil{kOilKey, storedOwner(), 100,
                   Stored::Between(0.f, std::function<float()>([this] { return capacity(); }),
                                   "the station tank's capacity")};
};
