#pragma once
// A driller: a truck the player drives over the oil field and deploys into a rig near a petrol hole. The
// rig's hose is carried to the oil tank and plugged into a slot; the tank then pumps the rig dry, and the rig
// turns back into a truck, drives away and takes its hole with it. Its state is saved under the garage's
// name and its number, so deployed and connected rigs come back after a restart.
//
// States: driving (player inside, detector pulsing) → deploying (ConstructCR) → carried (hose on the player,
// arrow to the tank) → connected (hose in a tank slot, pumped) → finishing (Finished) → gone.
#include <string>
#include <vector>

#include "core/StoredValue.h"
#include "core/Vehicle.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"

class DrillerGarage;
class PlayerDrillConnecter;
class Rope;
class OilShop;
class OilTank;
class PetrolHole;
namespace Velmor::Engines::Dravik::Base {
class Player;
}
namespace Velmor::Engines::Dravik::Main {
class ProductCapacityCanvas;
}

// The save record: JSON under storageKey + "_driller".
struct DrillerState {
  REFLECT_RECORD(DrillerState)
  static constexpr const char* kKeySuffix = "_driller";
  static const StoredKey kRecordKey;
  // Far above any rig's full amount (a garage's best upgrade and the richest hole): a damaged record's oil is
  // brought down to it.
  static constexpr float kMaxRigOil = 100000;

  Vec3 position{0, 0, 0};
  bool isConstructed = false;
  int connectedSlotId = -1;
  float oilAmount = 100;
  std::string petrolHole = "none";
  float initialAmount = 100;
  std::string storageKey;

  DrillerState() = default;
  // Defaults, then the saved record if there is one (its storageKey member is ignored).
  explicit DrillerState(std::string _storageKey);
  void SetData() const;
};

// What the garage-made driller and the self-starting Driller1 share: driving in the physics step, the rig
// look, the hose end, the capacity sign and binding the nearest free hole.
class DrillerBase : public Behaviour, public IVehicle {
  REFLECT(DrillerBase, Behaviour)
 public:
  static constexpr const char* kFirstInputConnectedKey = "is_first_input_connected";
  static const StoredKey kFirstInputConnectedForm;
  // Where a pre-placed rig always stands (and is plugged into tank connection 0).
  static constexpr Vec3 kPreplacedPosition{4.63f, 0, -105.93f};

  Ref<Image> detectorImage;
  Ref<Velmor::Engines::Dravik::Base::Player> player;
  Ref<Transform> exitPosition;
  Ref<Animator> truckAnimator;
  Ref<Animator> drillerAnimator;
  // The hose's fixed end on the rig (not moved by code).
  Ref<Transform> ropeStart;
  // The hose's free end: on the player while carried, under a tank slot once connected.
  Ref<Transform> ropeEnd;
  std::vector<Ref<Transform>> frontWheelPivots;
  std::vector<Ref<Transform>> wheels;
  bool isInitializedAtStart = false;
  float camDistance = 30;
  Ref<Rigidbody> rBdoy;
  float speed = 10;
  float currentSpeed = 0;
  float acceleration = 3;
  float angularAcceleration = 0.1f;
  float angle = 0;
  Ref<VirtualCamera> vCam;
  Ref<GameObject> drillerCanvas;
  bool isConstructed = false;
  DrillerState drillerState;
  Ref<PetrolHole> petrolHole;
  Ref<OilShop> shop;
  RoutineHandle decectorCoroutine;
  float maxHoleDistance = 6;
  // Shows oil left over initial oil above the rig.
  Ref<Velmor::Engines::Dravik::Main::ProductCapacityCanvas> _productCapacityCanvas;

  // The saved record under drillerState.storageKey: written by SaveState, held while the tank pumps the rig.
  StoredValue& savedRecord() { return _record; }
  void SaveState() { _record.set(drillerState); }

  // Shared by all drillers.
  static int isFirstInputConnected();
  static void setisFirstInputConnected(int v);

  void FixedUpdate() override;
  void OnCollisionEnter(Collision& collision) override;
  void OnDestroy() override;

  // The player gets in.
  void Enter(Velmor::Engines::Dravik::Base::Player* _player);
  // The player gets out (only a deploy does this).
  void Exit();
  // Deploy here; the driving overlay's drill button.
  void Construct();
  // Binds the nearest free hole within maxHoleDistance and adds its oil (scaled by distance).
  virtual void FindClosestPetrolHole();

  // IVehicle: steering from code heads this transform.
  Transform* VehicleTransform() override { return transform(); }

  // One physics step of `dt` with the stick at `j` (exposed for tests).
  void Drive(Vec2 j, float dt);

  // The deploy sequence that Construct starts.
  virtual Routine ConstructCR() = 0;

 protected:
  virtual Routine DetectorCR() = 0;
  // The player's hose bundle, added to it when it has none.
  static PlayerDrillConnecter* CarrierOf(Velmor::Engines::Dravik::Base::Player* _player);
  void ShowOil();
  // Rotation (0, −180, 0), truck hidden, rig shown.
  void RigLook();
  // Parents the hose end to the player at local height `height`.
  void GiveHoseToPlayer(float height);
  OilTank* Tank() const;
  // A free hole within reach: the nearest by 3D distance and its horizontal distance.
  PetrolHole* NearestFreeHole(float* horizontal) const;
  // Step 9 of set-up without the garage specifics: a deployed rig stands where it was saved.
  void PlaceDeployed();

  StoredRecord<DrillerState> _record{DrillerState::kRecordKey,
                                     Stored::Given(nullptr, [this] { return drillerState.storageKey; })};
};

class Driller : public DrillerBase {
  REFLECT(Driller, DrillerBase)
 public:
  Ref<DrillerGarage> ownerGarage;
  std::string storageKey;
  // The hose: a rope drawn from ropeStart to ropeEnd; its emitter runs while the hose is carried.
  Ref<Rope> hp;
  Ref<ParticleSystem> drip;
  std::vector<Ref<Image>> detectorImages;
  std::vector<Ref<ParticleSystem>> oilSpillfxList;
  float detectorDistanceOffset = 0.25f;
  float detectorDistanceMaxLimit = 0;  // scene data; no code reads it
  Ref<Image> strokeCircle;
  Ref<Image> alphaCircle;

  // Called by the garage right after creating the driller; −1 makes a new one.
  void Init(DrillerGarage* _owner, int _id);
  // The hose end goes into tank connection `_slotId`, whose node is `_connectionSlot`.
  void Connect(int _slotId, Transform* _connectionSlot);
  // The tank takes `_amount` oil: the record is held, and written with the tank's volume (linked to it).
  void UseVolume(float _amount);
  void BindDripCollusion();
  void DetectorImages(float c);
  void OpenDetectorImages(int k);

  Routine ConstructCR() override;
  Routine Finished();
  // The detector's closeness for the nearest free hole: 1 with none, below 0 beyond maxHoleDistance.
  float Closeness() const;

 protected:
  Routine DetectorCR() override;

 private:
  Routine Fade(Ref<Image> image, float alpha, float duration);
  void StopHoseEmitter();
  bool _finishing = false;
  bool _movedAway = false;
  int _fadeCount = 0;
  int _fadeDone = 0;
};

// A self-starting driller placed in the level: it sets itself up when created, without a garage, number,
// pictures or effects, and is never plugged into the tank.
class Driller1 : public DrillerBase {
  REFLECT(Driller1, DrillerBase)
 public:
  Driller1() {
    speed = 20;
    acceleration = 5;
    maxHoleDistance = 5;
  }
  // Storage key of its state (the record comes with the object).
  std::string storageKey;

  void Awake() override;
  // Binds at most once, at the end of the deploy; a rig that has its hole keeps it.
  void FindClosestPetrolHole() override;
  Routine SetUp();
  Routine ConstructCR() override;

 protected:
  Routine DetectorCR() override;

 private:
  bool _droveOut = false;
};

// The hose ends the player carries, in the order they were handed over. Added to the player at run time.
class PlayerDrillConnecter : public Behaviour {
  REFLECT(PlayerDrillConnecter, Behaviour)
 public:
  std::vector<Ref<Driller>> drillers;

  void addDriller(Driller* _driller);
  // Each carried hose gets a free slot of `_tank` in turn; once all are in, the component removes itself.
  void Connect(OilTank* _tank);
};

// Marks the plane that oil drips land on.
class OilDripPlane : public Behaviour {
  REFLECT(OilDripPlane, Behaviour)
};
