#pragma once
// The tire factory: the forklift hands it green barrels (10 units each into its tank, while the tank has room
// for a whole barrel), it makes one tire from every 10 units and stacks the tires, six to a pallet, on the
// pallet stack at its output, where the forklift lifts them again. Its doors open while the forks are in its
// zone. Two upgrades raise its level: a bigger tank and a shorter pause after each tire.
//
// Stored under its storage key (building key + "_" + object name) + "OilTankCurrentVolume", "OilTankLevel"
// and "_barrelCount" (the tires waiting on the output pallets, rebuilt on pallets of six at every start).
// The oil of a tire and the tire itself are counted in the same frame, so a restart never loses or doubles
// one; the routine makes nothing while the output stack is full.
#include <vector>

#include "core/StoredValue.h"
#include "factories/Pallette.h"
#include "framework/base/buildings/StorableBehaviour.h"
#include "framework/base/transfer/IProductTaker.h"
#include "framework/base/upgrades/IUpgradable.h"
#include "framework/main/buildings/ProductCapacityCanvas.h"
#include "framework/main/products/ProductContainer.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/routine/Routine.h"

class TireFactory : public Velmor::Engines::Dravik::Base::StorableBehaviour,
                    public Velmor::Engines::Dravik::Base::IUpgradable,
                    public Velmor::Engines::Dravik::Base::IProductTaker,
                    public IPalletteOwner {
  REFLECT(TireFactory, StorableBehaviour)
 public:
  static constexpr int kMaxLevel = 2;
  // Stored tires come back on pallets of this many.
  static constexpr int kTiresPerRebuiltPallette = 6;
  // The tire's way from its start node to its end node, and the pause before it goes onto the pallet.
  static constexpr float kTireTravelSeconds = 1;
  static constexpr float kBeforePalletteSeconds = 0.1f;
  static constexpr float kDoorSeconds = 0.4f;
  static constexpr float kSwallowSeconds = 0.8f;

  // The delivery doors and their local positions.
  Ref<GameObject> rightDoor;
  Ref<GameObject> leftDoor;
  Ref<Transform> rightDoorOpenTransform;
  Ref<Transform> rightDoorClosedTransform;
  Ref<Transform> leftDoorClosedTransform;
  Ref<Transform> leftDoorOpenTransform;
  // Where a delivered barrel is swallowed.
  Ref<Transform> holeBarrelTransform;
  // Factory model per level; only the current one is active.
  std::vector<Ref<GameObject>> tireFactories;
  // The current model's tank (layer 1 shows the fill) and machine ("DoAction"), set by LoadUpgrades.
  Ref<Animator> _currentAnimator;
  Ref<Animator> _factoryCurrentAnimator;
  std::vector<Ref<Animator>> tankAnimators;
  std::vector<Ref<Animator>> factoryAnimators;
  Ref<ParticleSystem> confettiFx;
  // Shows the tank's volume over its capacity.
  Ref<Velmor::Engines::Dravik::Main::ProductCapacityCanvas> _productCapacityCanvas;
  // Tank capacity (units) and pause after each tire (s) per level, set when the factory is created.
  std::vector<int> oilMaxVolumes;
  std::vector<float> productionIntervals;
  // Capacity of the current level, set by LoadUpgrades.
  int maxVolume = 0;
  // Units per delivered barrel and per tire.
  int oilPerBarrel = 10;
  // The stack of tire pallets at the output: the last one receives tires, the forklift takes from the first.
  Ref<Velmor::Engines::Dravik::Main::ProductContainer> palletteContainer;
  Velmor::Engines::Dravik::Main::ProductDefinition* tireDefinition = nullptr;
  Velmor::Engines::Dravik::Main::ProductDefinition* palletteDefinition = nullptr;
  // A new tire's way.
  Ref<Transform> tireStartTransform;
  Ref<Transform> tireEndTransform;

  // Units in the tank, 0..the largest capacity; writing it refreshes the fill display.
  int _currentVolume();
  void set_currentVolume(int v);
  // 0..kMaxLevel.
  int _level();
  void set_level(int v);
  // Tires made since the factory was created (not stored: a run's tally, for reports).
  int tiresMade = 0;

  // Tires waiting on the output pallets, 0..MaxTires().
  int _tireCount();
  void set_tireCount(int v);
  // The most tires the output stack can hold: its pallet places times six.
  int MaxTires();

  void Awake() override;
  void Start() override;

  // Doors open (true) or closed (false) over 0.4 s: the forks come into the factory's zone or leave it.
  void toggleInteraction(bool state) override;
  // The forks' receiver: taking while a whole barrel fits in the tank.
  bool IsTaking() override { return CanTakeBarrel(); }
  bool HasRoomFor(Velmor::Engines::Dravik::Base::ProductItem&) override { return CanTakeBarrel(); }
  void Take(Velmor::Engines::Dravik::Base::ProductItem* item, GameObject* carrier) override;
  bool CanTakeBarrel() { return maxVolume >= _currentVolume() + oilPerBarrel; }
  // A delivered barrel (already off the forks): its units go into the tank, the barrel into the hole.
  void GiveBarrel(GameObject* greenBarrel);
  void UpdateOilWeight();

  // The forklift takes an output pallet with `barrelOnPallette` tires; the stack always keeps a pallet.
  void PalletteGrabbedCallback(int barrelOnPallette) override;
  // The forks took one tire off the top pallet.
  void BarrelTakenOff() override;
  void Upgrade() override;
  void LoadUpgrades() override;

  // The pause after each tire at the current level.
  float ProductionInterval();
  // The last pallet of the output stack, or null.
  Pallette* LastPallette();
  // A tire fits on the last pallet, or the stack has a place for another pallet.
  bool HasRoomForTire();

 private:
  Routine ProductionRoutine();
  Pallette* AddEmptyPallette();
  // Puts a tire on the last pallet (a new empty pallet first when that one is full).
  void PlaceTire(Velmor::Engines::Dravik::Base::ProductItem* tire);
  int LargestTank() const;

  static const StoredKey kVolumeKey, kLevelKey, kTireCountKey;
  StoredInt _volume{kVolumeKey, storedOwner(), 0,
                    Stored::Between(0, std::function<int()>([this] { return LargestTank(); }), "the largest tank")};
  StoredInt _levelValue{kLevelKey, storedOwner(), 0, Stored::Between(0, kMaxLevel, "the factory's levels")};
  // Out of range reads as none (not a full stack): a damaged count must not hand out tires nobody made.
  StoredInt _tires{kTireCountKey, storedOwner(), 0,
                   Stored::OrDefault(Stored::Between(0, std::function<int()>([this] { return MaxTires(); }),
                                                     "the output stack's pallet places x 6"))};
};
