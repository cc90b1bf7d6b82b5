#pragma once
// The plastic line's arm: while a barrel lies in its in-hole container and its tank is not full, its working
// animation runs; the "Grab" event takes the last barrel into the hand and pours its 10 units into the tank,
// "Release" lets the emptied barrel go. Every 20 units become a plastic roll (at least 7 s each: door, belt,
// door) on the current plastic pallet, which sits in the pallet stack the forklift lifts from; when the
// forklift takes it, a fresh pallet grows in its place.
//
// Stored under its parent object's name: the tank under "OilTank_" + parent + "_CurrentVolume", the rolls made
// onto the current pallet under parent + "_plasticRolls". Each is written in the frame the barrel or the
// 20 units leave, so a restart neither loses nor doubles oil or a roll.
#include "core/StoredValue.h"
#include "factories/InholeProductContainer.h"
#include "factories/Pallette.h"
#include "framework/main/buildings/ProductCapacityCanvas.h"
#include "framework/main/products/ProductContainer.h"
#include "platform/anim/Animator.h"
#include "platform/routine/Routine.h"

class RoboticArmPlastic : public Behaviour, public IPalletteOwner {
  REFLECT(RoboticArmPlastic, Behaviour)
 public:
  static constexpr int kOilPerRoll = 20;
  static constexpr int kRollsPerPallette = 6;
  static constexpr float kFirstRollWait = 5;
  static constexpr float kRollPause = 5;
  static constexpr float kDoorSeconds = 0.4f;
  static constexpr float kBeltSeconds = 2;
  static constexpr float kGrowSeconds = 0.4f;

  // Where barrels arrive; the arm takes the last one.
  Ref<InholeProductContainer> inholeProductContainer;
  Ref<Velmor::Engines::Dravik::Base::ProductItem> _barrelItemOnHand;
  Ref<Transform> roboticHand;
  Ref<Transform> handPlacement;
  // Units one barrel adds to the tank.
  int oilPerPump = 10;
  // The arm is in its working cycle ("OpenTrigger" starts it, "CloseTrigger" ends it).
  bool handAnimPlaying = false;
  Ref<Animator> roboticArmAnimator;
  Velmor::Engines::Dravik::Main::ProductDefinition* plasticRollDefinition = nullptr;
  // The machine a roll is made in, the roll's start and belt-end local positions, and its door.
  Ref<GameObject> plasticMachine;
  Ref<Transform> plasticRollInitTransform;
  Ref<Transform> plasticRollBeltEndTransform;
  Ref<GameObject> plasticMachineDoor;
  Ref<Transform> plasticMachineDoorOpenTransform;
  Ref<Transform> plasticMachineDoorClosedTransform;
  // A plastic pallet (a product, so that the forks can lift it).
  Velmor::Engines::Dravik::Main::ProductDefinition* pallettePrefab = nullptr;
  // The pallet stack (a container tagged "Pallette") where each new pallet is made.
  Ref<Transform> palletteGenTransform;
  // The current pallet and its container of rolls.
  Ref<PlasticPallette> pallette;
  Ref<Velmor::Engines::Dravik::Main::ProductContainer> palletteContainer;
  // The tank and machine: layer 1 shows the fill; "WorkTrigger" and "IdleTrigger".
  Ref<Animator> oilTankFillAnimator;
  // Shows the tank's volume over its capacity (optional).
  Ref<Velmor::Engines::Dravik::Main::ProductCapacityCanvas> _productCapacityCanvas;
  // Tank capacity in units.
  int maxVolume = 200;

  // Rolls made since the arm was created (not stored: a run's tally, for reports).
  int rollsMade = 0;

  // 0..maxVolume.
  int _currentVolume();
  void set_currentVolume(int v);
  // Rolls made for the current pallet (on it or on their way), 0..kRollsPerPallette.
  int _rollCount();
  void set_rollCount(int v);

  void Start() override;

  // Animation events, once per working cycle.
  void Grab();
  void Release();
  void UpdateOilWeight();
  // The forklift takes the current pallet with `barrelOnPallette` rolls: a new one grows in its place.
  void PalletteGrabbedCallback(int barrelOnPallette) override;
  // The forks took one roll off the current pallet.
  void BarrelTakenOff() override;

 private:
  Routine ArmProductionRoutine();
  Routine PlasticProductionRoutine();
  Routine BarrelToTankRoutine(Ref<Velmor::Engines::Dravik::Base::ProductItem> barrel);
  // A new current pallet in the stack; grown in from nothing when `grow`.
  void NewPallette(bool grow);
  // The parent object's name: what the stored keys are composed from.
  std::string KeyBase();

  static const StoredKey kVolumeKey, kRollsKey;
  StoredInt _volume{kVolumeKey, Stored::Given(this, [this] { return KeyBase(); }), 0,
                    Stored::Between(0, std::function<int()>([this] { return std::max(0, maxVolume); }), "maxVolume")};
  StoredInt _rolls{kRollsKey, Stored::Given(this, [this] { return KeyBase(); }), 0,
                   Stored::Between(0, kRollsPerPallette, "a plastic pallet's six places")};
};
