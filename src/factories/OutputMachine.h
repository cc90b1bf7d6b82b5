#pragma once
// An output machine at the end of one lane of the robotic arm's production line: it asks the arm for empty
// barrels, fills each from the oil tank, turns it into a full barrel of its own kind and rolls it onto the
// last pallet of its output stack, where the forklift takes the pallets. Its pipe can be upgraded twice,
// which shortens the filling. It stores its waiting barrels and its pipe level under its object name, so
// every machine in the level needs a name of its own.
#include <string>
#include <vector>

#include "core/StoredValue.h"
#include "factories/IFillingMachine.h"
#include "factories/Pallette.h"
#include "framework/base/buildings/IIndexedMachine.h"
#include "framework/base/upgrades/IUpgradable.h"
#include "framework/main/products/ProductContainer.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/routine/Routine.h"

class RoboticArm;

class OutputMachine : public Behaviour,
                      public Velmor::Engines::Dravik::Base::IUpgradable,
                      public Velmor::Engines::Dravik::Base::IIndexedMachine,
                      public IPalletteOwner,
                      public IFillingMachine {
  REFLECT(OutputMachine, Behaviour)
 public:
  static constexpr int kStartBarrels = 12;
  // Stored barrels come back on pallets of this many.
  static constexpr int kBarrelsPerRebuiltPallette = 6;

  // Lane number, 0 nearest to the arm; unique per machine.
  int index = 0;
  // The six waypoints 0..5 of a barrel's way through the machine.
  std::vector<Ref<Transform>> machineNodes;
  Ref<GameObject> machineHandle;
  Ref<Transform> machineHandleHitTransform;
  Ref<Transform> machineHandleIdleTransform;
  Ref<Animator> pumpAnimator;
  Ref<ParticleSystem> oilDropFx;
  bool canRequest = true;
  // The pallets at the output: the last one receives barrels, the forklift takes from the first.
  Ref<Velmor::Engines::Dravik::Main::ProductContainer> palletteContainer;
  Velmor::Engines::Dravik::Main::ProductDefinition* palletteDefinition = nullptr;
  Velmor::Engines::Dravik::Main::ProductDefinition* fullBarrelDefinition = nullptr;
  // Pipe model per pipe level; only the current level's is active.
  std::vector<Ref<GameObject>> oilPipes;
  Ref<ParticleSystem> confettiFx;
  Ref<RoboticArm> roboticArm;
  // Seconds per pipe level, set when the machine is created.
  std::vector<float> laneStartToPumpTimes;
  std::vector<float> oilDropStartTimes;
  std::vector<float> oilDropEndTimes;
  std::vector<float> pumpToEndTimes;
  int outputBarrelCapacity = 30;

  // Full barrels waiting on the pallets; stored under name + "_barrelCount" (12 when missing, at most
  // outputBarrelCapacity).
  static const StoredKey kBarrelCountKey, kPipeLevelKey;
  int _barrelCount();
  void set_barrelCount(int v);
  // 0..2; stored under name + "_pipeLevel".
  int _oilPipeLevel();
  void set_oilPipeLevel(int v);

  // The lane number from the IndexedConstructor that builds the machine.
  void SetMachineIndex(int _index) override { index = _index; }
  void Awake() override;
  void Start() override;

  void PalletteGrabbedCallback(int barrelOnPallette) override;
  void BarrelTakenOff() override;
  void Upgrade() override;
  void LoadUpgrades() override;

  // The last pallet of the output stack, or null.
  Pallette* LastPallette();
  // A new empty pallet at the end of the stack.
  Pallette* AddEmptyPallette(Velmor::Engines::Dravik::Main::ProductDefinition* definition);
  // The timing lists at pipe level L (clamped to the lists).
  float Timing(const std::vector<float>& list, int L) const;

  // The robotic arm's production line drives the machine through these (IFillingMachine).
  int LaneIndex() const override { return index; }
  bool HasBarrelWay() const override { return machineNodes.size() >= static_cast<size_t>(kWayPoints); }
  Transform* Way(WayPoint point) const override;
  float StepSeconds(Step step) override;
  void StrikeLever() override;
  void LeverBack() override;
  void Pump() override;
  void PourOil(bool pouring) override;
  Velmor::Engines::Dravik::Base::ProductItem* MakeFullBarrel(Transform* at) override;
  void ReadyForNextBarrel() override { canRequest = true; }
  void MakeRoomOnPallettes(Velmor::Engines::Dravik::Main::ProductDefinition* pallette) override;
  void PlaceFullBarrel(Velmor::Engines::Dravik::Base::ProductItem* full) override;

 private:
  Routine RequestQueueCheckRoutine();
  StoredInt _barrels{kBarrelCountKey, Stored::ByName(this), kStartBarrels,
                     Stored::Between(0, std::function<int()>([this] { return std::max(outputBarrelCapacity, 0); }),
                                     "the machine's barrel capacity")};
  StoredInt _pipeLevel{kPipeLevelKey, Stored::ByName(this), 0, Stored::Between(0, 2, "the pipe level table")};
};
