#pragma once
// The harbour's crane and its ships. Ships sail in one at a time and park at the quay; the crane lifts the
// products stacked in its drop zone (the first product container below the area) one by one into the ship's
// hold and sells each into the money pile beside the quay. A full ship sails away and the next is sent at once.
// From the second ship on a ship may be a VIP ship, which brings a treasure chest to the quay.
//
// The routine, for ever:
//   1. no ship in: send one from ShipInitTransform (the first ever is ordinary, the second always VIP, later
//      ones VIP with vipProbability), 8 s in to ShipParkedTransform (in-out-sine); parked, a VIP ship puts its
//      chest on the quay, and the second ship is announced ("VIP SHIP ARRIVED") with camera visits to the ship
//      and to the chest's place;
//   2. parked: while the hold has room and the drop zone holds a product, one lift; a full hold (shipCapacity)
//      sends the ship away to ShipLeftTransform (8 s, in-out-sine; the chest shrinks away) and the next ship
//      is sent;
//   3. 0.1 s pause, and again.
// One lift (3.5 s): hook up and turn to the drop zone (1 s), down (0.5 s), take the top product, up and turn to
// the ship (1 s), down (0.5 s), into the hold, then the price shown in ten instalments 0.05 s apart.
//
// The save: a product is in the drop zone's stored container until the frame the hook takes it, and in that
// frame its whole price (10 × ⌊price / 10⌋) goes into the pile's stored amount; the instalments only show it.
// So a kill at any moment neither loses a product nor pays one twice. The ship and its cargo are not stored:
// every start sends a new empty ship ("arrivedShipCount" counts it).
#include "core/StoredValue.h"
#include "framework/base/products/ProductContainerBase.h"
#include "platform/object/Asset.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Scene.h"

class MoneyStackerGeneric;

enum class CraneAreaState { ShipParked = 0, ShipComing = 1, ShipLeft = 2 };

class CraneArea : public Behaviour {
  REFLECT(CraneArea, Behaviour)
 public:
  static constexpr const char* kArrivedShipCountKey = "arrivedShipCount";
  static constexpr const char* kVipShipCountKey = "vipShipCount";
  static const StoredKey kArrivedShipCountForm;
  static const StoredKey kVipShipCountForm;
  static constexpr float kLoopPause = 0.1f;          // between two looks of the routine
  static constexpr int kInstalments = 10;
  static constexpr float kInstalmentSeconds = 0.05f;
  static constexpr float kOnHookSeconds = 0.2f;       // the product moving under the hook
  static constexpr float kChestScaleSeconds = 0.4f;

  // ShipComing is never entered: a ship sailing in keeps ShipLeft until it has parked.
  CraneAreaState craneAreaState = CraneAreaState::ShipLeft;

  // The crane's moving parts and the poses copied from markers (local positions and rotations).
  Ref<Transform> CraneRotator;
  Ref<Transform> CraneHook;
  Ref<Transform> HookUpTransform;
  Ref<Transform> HookDownTransform;      // above the drop zone
  Ref<Transform> HookShipDownTransform;  // above the hold
  Ref<Transform> RotatorShipRotation;
  Ref<Transform> RotatorDropZoneRotation;
  Ref<Transform> BarrelOnHookTransform;  // where a product hangs under the hook
  // Drawing only: the cable's node, hanging from the jib's trolley in the rotator's frame; its y scale follows
  // the hook's depth below it, so a unit-long cable below the node reaches the hook (optional).
  Ref<Transform> hookCable;

  // Ships: templates each holding a product container for the hold, and the three poses of their way.
  TemplateRef ShipPrefab;
  TemplateRef VipShip;
  Ref<Transform> ShipInitTransform;
  Ref<Transform> ShipParkedTransform;
  Ref<Transform> ShipLeftTransform;
  Ref<GameObject> ActiveShip;
  Ref<Velmor::Engines::Dravik::Base::ProductContainerBase> ActiveShipContainer;
  bool isVip = false;
  float shipCapacity = 15;  // products per ship [Limit: >= 1]

  // Found at start: the first product container below the area.
  Ref<Velmor::Engines::Dravik::Base::ProductContainerBase> DropZoneContainer;
  Ref<MoneyStackerGeneric> moneyStackerGeneric;

  // Seconds [Limit: >= 0].
  float ShipComeToHarbourTime = 8;
  float ShipLeaveTime = 8;
  float craneRotateTime = 1;
  float craneHookDownTime = 0.5f;
  float vipProbability = 0.9f;  // chance that a ship after the second is a VIP ship [0, 1]

  TemplateRef treasureChestPrefab;  // holds a TreasureChest
  Ref<Transform> treasureChestInitTransform;
  Ref<GameObject> currentTreasureChest;
  int treasureMoneyAmount = 1000;

  void Start() override;
  void LateUpdate() override;

  static int arrivedShipCount();
  static int vipShipCount();
  // Products lifted into holds and ships sent away full since the level loaded (tests, scenarios, the bot).
  int loadedProducts() const { return loadedProducts_; }
  int shipsSentAway() const { return shipsSentAway_; }
  // Money stored into the pile by the crane since the level loaded.
  int moneyPaid() const { return moneyPaid_; }
  // What a product of this definition pays, 10 × ⌊price / 10⌋ (a price below 10 pays nothing); -1 for a
  // product without a price.
  static int PriceOf(const Velmor::Engines::Dravik::Base::ProductDefinitionBase* definition);

 private:
  Routine CraneRoutine();
  // Step 1a-b: the next ship, at ShipInitTransform's pose and counted; null (nothing counted) when its
  // template makes nothing or has no hold.
  GameObject* CreateShip();
  Routine LiftRoutine();
  // The hook to a pose's local position (the tweens' default easing).
  void MoveHook(Transform* pose, float seconds);
  // Hook up and turn the crane to a marker's local rotation, both over craneRotateTime.
  void Swing(Transform* rotation);
  void SendShipAway();
  void PlaceTreasureChest();

  // Far above the ships of any game: a damaged count is brought down to it, so counting on never overflows.
  static constexpr int kMaxShips = 1000000;
  StoredInt _arrived{kArrivedShipCountForm, Stored::Global(this), 0,
                     Stored::Between(0, kMaxShips, "ships are counted from 0 to 1000000")};
  StoredInt _vip{kVipShipCountForm, Stored::Global(this), 0, Stored::Between(0, kMaxShips, "ships are counted from 0 to 1000000")};
  int loadedProducts_ = 0;
  Vec3 lastHookAt_{};  // where the hook was last frame: the winch sounds while it moves
  int shipsSentAway_ = 0;
  int moneyPaid_ = 0;
};
