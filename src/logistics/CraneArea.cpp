/*
 * Runs a harbour crane as one endless coroutine started from Start: it creates a ship, waits for
 * it to sail in, runs lifts one after another, and sends the ship off when the hold reaches
 * capacity. Control passes through craneAreaState, while ActiveShip and ActiveShipContainer tell
 * the lift where to put its cargo. Tweens only animate; the coroutine keeps time by waiting the
 * same number of seconds, so the two must use the same fields. Each lift takes a product and
 * stores its pay with no wait in between. Ship counts are stored values, and the rest of the state
 * lasts only as long as the object.
 */
#include "logistics/CraneArea.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "core/GameManager.h"
#include "core/GameSounds.h"
#include "core/Lazy.h"
#include "core/UnlockRequests.h"
#include "economy/MoneyStackerGeneric.h"
#include "framework/base/products/ProductDefinitionBase.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/scene/Instantiate.h"
#include "platform/store/KeyValueStore.h"
#include "platform/tween/Tweens.h"
#include "services/TreasureChest.h"

using Velmor::Engines::Dravik::Base::ProductContainerBase;
using Velmor::Engines::Dravik::Base::ProductDefinitionBase;
using Velmor::Engines::Dravik::Base::ProductItem;
using Velmor::Engines::Dravik::Main::PricedProductDefinition;

// Only settings and scene links are registered. The state, the active ship and its hold, the VIP
// flag, the drop zone and the current chest are left out because the code fills them as it runs.
REGISTER_TYPE(CraneArea) {
  t.Field("CraneRotator", &CraneArea::CraneRotator);
  t.Field("CraneHook", &CraneArea::CraneHook);
  t.Field("HookUpTransform", &CraneArea::HookUpTransform);
  t.Field("HookDownTransform", &CraneArea::HookDownTransform);
  t.Field("HookShipDownTransform", &CraneArea::HookShipDownTransform);
  t.Field("RotatorShipRotation", &CraneArea::RotatorShipRotation);
  t.Field("RotatorDropZoneRotation", &CraneArea::RotatorDropZoneRotation);
  t.Field("BarrelOnHookTransform", &CraneArea::BarrelOnHookTransform);
  t.Field("hookCable", &CraneArea::hookCable);
  t.Field("ShipPrefab", &CraneArea::ShipPrefab);
  t.Field("VipShip", &CraneArea::VipShip);
  t.Field("ShipInitTransform", &CraneArea::ShipInitTransform);
  t.Field("ShipParkedTransform", &CraneArea::ShipParkedTransform);
  t.Field("ShipLeftTransform", &CraneArea::ShipLeftTransform);
  t.Field("shipCapacity", &CraneArea::shipCapacity);
  t.Field("moneyStackerGeneric", &CraneArea::moneyStackerGeneric);
  t.Field("ShipComeToHarbourTime", &CraneArea::ShipComeToHarbourTime);
  t.Field("ShipLeaveTime", &CraneArea::ShipLeaveTime);
  t.Field("craneRotateTime", &CraneArea::craneRotateTime);
  t.Field("craneHookDownTime", &CraneArea::craneHookDownTime);
  t.Field("vipProbability", &CraneArea::vipProbability);
  t.Field("treasureChestPrefab", &CraneArea::treasureChestPrefab);
  t.Field("treasureChestInitTransform", &CraneArea::treasureChestInitTransform);
  t.Field("treasureMoneyAmount", &CraneArea::treasureMoneyAmount);
}

const StoredKey CraneArea::kArrivedShipCountForm{"CraneArea", "", CraneArea::kArrivedShipCountKey, ""};
const StoredKey CraneArea::kVipShipCountForm{"CraneArea", "", CraneArea::kVipShipCountKey, ""};

namespace {
// Reads a stored counter without owning it: the crane of the scene owns the key while it lives.
int ReadCounter(const char* key) { return std::max(0, Store::Get().GetInt(key, 0)); }

void Warn(const std::string& path, const std::string& what) { Log::Warning("[HARBOUR] {0}: {1}", path, what); }
}  // namespace

// Works without a crane in the scene because it reads the store directly; a missing or negative
// count reads as 0.
int CraneArea::arrivedShipCount() { return ReadCounter(kArrivedShipCountKey); }
int CraneArea::vipShipCount() { return ReadCounter(kVipShipCountKey); }

// The division comes first and drops the remainder, so the result splits into ten equal whole
// instalments: 57 gives 5 * 10 = 50, and 9 gives 0. A negative price also ends at 0, which keeps
// -1 free to mean "no price"; a null definition gives -1 too.
int CraneArea::PriceOf(const ProductDefinitionBase* definition) {
  auto* priced = dynamic_cast<const PricedProductDefinition*>(definition);
  if (!priced) return -1;
  return std::max(0, priced->price / kInstalments) * kInstalments;
}

// Settings are corrected before the coroutine starts, since it reads them. A missing drop zone or
// pile only warns: ships still sail in and park, but the condition for a lift never holds.
void CraneArea::Start() {
  DropZoneContainer = GetComponentInChildren<ProductContainerBase>(true);
  const std::string path = gameObject()->path();
  if (!DropZoneContainer) Warn(path, "no product container below the crane area; nothing is loaded");
  if (!moneyStackerGeneric) Warn(path, "no money pile; nothing is loaded");
  // Written as a negated comparison so that NaN, which fails every comparison, is replaced as
  // well.
  if (!(shipCapacity >= 1)) {
    Warn(path, "shipCapacity below 1; 15 is used");
    shipCapacity = 15;
  }
  struct Timing {
    const char* name;
    float* seconds;
    float fallback;
  };
  // Each entry points at the member itself, so the fallback is written straight into the field.
  // Zero is accepted; negative values, NaN and infinity are not.
  for (Timing t : {Timing{"ShipComeToHarbourTime", &ShipComeToHarbourTime, 8}, Timing{"ShipLeaveTime", &ShipLeaveTime, 8},
                   Timing{"craneRotateTime", &craneRotateTime, 1}, Timing{"craneHookDownTime", &craneHookDownTime, 0.5f}})
    if (!(*t.seconds >= 0) || !std::isfinite(*t.seconds)) {
      Log::Warning("[HARBOUR] {0}: {1} is not a time of 0 s or more; {2} s is used", path, t.name, t.fallback);
      *t.seconds = t.fallback;
    }
  StartCoroutine(CraneRoutine());
}

void CraneArea::LateUpdate() {
  Transform* hook = CraneHook.get();
  if (!hook) return;
  // The winch whirrs while the hook moves (up, down, or carried round by the jib).
  const Vec3 at = hook->position(), moved = at - lastHookAt_;
  // Compares squared lengths, so 1e-8 means a move of 0.0001 units since the last frame. World
  // positions are used because a turn of the jib leaves the hook's local position unchanged.
  if (moved.x * moved.x + moved.y * moved.y + moved.z * moved.z > 1e-8f) GameSounds::Hold(this, "crane_whirr");
  lastHookAt_ = at;
  Transform* cable = hookCable.get();
  if (!cable) return;
  // Both heights must be in the same parent's frame: a cable node at y 5 and a hook at y 2 give a
  // scale of 3. The lower bound keeps the scale positive when the hook is level with the node or
  // above it.
  const float depth = std::max(0.01f, cable->localPosition().y - hook->localPosition().y);
  const Vec3 s = cable->localScale();
  if (s.y != depth) cable->setLocalScale({s.x, depth, s.z});
}

GameObject* CraneArea::CreateShip() {
  const std::string path = gameObject()->path();
  // a. The count this ship will have.
  const float r = Random::value();
  // Only a candidate number until the ship has passed both checks below; a failed creation leaves
  // the stored counts as they were.
  const int n = _arrived.get() + 1;
  // b. The first ship ever is ordinary, the second always VIP, later ones VIP with vipProbability.
  const bool vip = n > 1 && vipProbability > (n == 2 ? 0.f : r);
  // Without a start marker the ship appears at the crane area's own position, unrotated.
  Vec3 at = ShipInitTransform ? ShipInitTransform->position() : transform()->position();
  Quat turn = ShipInitTransform ? ShipInitTransform->rotation() : Quat::identity();
  GameObject* ship = Instantiate(vip ? VipShip : ShipPrefab, at, turn);
  if (!ship) {
    Warn(path, std::string(vip ? "VipShip" : "ShipPrefab") + " makes no ship; no ship is sent");
    return nullptr;
  }
  if (!ship->GetComponentInChildren<ProductContainerBase>(true)) {
    Warn(path, std::string(vip ? "VipShip" : "ShipPrefab") + " has no product container for the hold; no ship is sent");
    Destroy(ship);
    return nullptr;
  }
  // isVip describes the newest ship from here on, so everything that depends on the previous
  // ship's flag must be done before this call.
  _arrived.set(n);
  if (vip) _vip.set(_vip.get() + 1);
  isVip = vip;
  return ship;
}

Routine CraneArea::CraneRoutine() {
  for (;;) {
    // 1. No ship at the quay: send one and sail it in.
    if (craneAreaState == CraneAreaState::ShipLeft) {
      GameObject* created = CreateShip();
      // Ending here ends the crane's work for this object, as Start is the one place that launches
      // the routine.
      if (!created) co_return;  // a level fault: the crane stays idle, logged once
      ActiveShip = created;
      ActiveShipContainer = nullptr;
      // Held as a Ref because the wait below spans many frames, in which the ship may be
      // destroyed.
      Ref<GameObject> ship = created;
      if (ShipParkedTransform) {
        Tweens::Move(created->transform(), ShipParkedTransform->position(), ShipComeToHarbourTime)
            .SetEase(Ease::InOutSine);
        Tweens::Rotate(created->transform(), ShipParkedTransform->rotation(), ShipComeToHarbourTime)
            .SetEase(Ease::InOutSine);
      }
      co_await WaitForSeconds(ShipComeToHarbourTime);
      // The state is still ShipLeft, so the next pass creates a replacement.
      if (!ship) continue;  // not ours to lose, but never load a ship that is gone
      ActiveShipContainer = ship->GetComponentInChildren<ProductContainerBase>(true);
      craneAreaState = CraneAreaState::ShipParked;
      if (isVip) PlaceTreasureChest();
      // The count is stored across sessions, so this matches the second ship ever, not the second
      // since the level loaded.
      if (_arrived.get() == 2) {
        if (GameManager* gm = Lazy::gameManager.get()) StartCoroutine(gm->Warning("VIP SHIP ARRIVED"));
        UnlockRequests::Request(ship.get());
        if (Transform* chestPlace = treasureChestInitTransform.get()) UnlockRequests::Request(chestPlace->gameObject());
      }
    }

    // 2. At the quay: a lift while the hold has room and the drop zone a product; a full hold sails away.
    if (craneAreaState == CraneAreaState::ShipParked) {
      ProductContainerBase* hold = ActiveShipContainer.get();
      ProductContainerBase* drop = DropZoneContainer.get();
      // The capacity is a float compared with a whole count: at 15 a hold of 14 gets one more
      // lift, and at 2.5 the ship fills to 3.
      if (hold && static_cast<float>(hold->productCount()) < shipCapacity && drop && drop->productCount() > 0 &&
          moneyStackerGeneric) {
        RoutineHandle lift = StartCoroutine(LiftRoutine());
        // Waiting for the whole lift keeps two lifts from sharing the hook, and holds the ship at
        // the quay until the last instalment has been shown.
        co_await lift;
      }
      // Fetched again because the hold may have disappeared during the lift.
      hold = ActiveShipContainer.get();
      if (!hold || static_cast<float>(hold->productCount()) >= shipCapacity) {
        // Full (or gone): it sails away, and the next ship is created in the same frame.
        SendShipAway();
        continue;
      }
    }

    // 3. A short pause, and again.
    co_await WaitForSeconds(kLoopPause);
  }
}

// Starts the move and returns at once; the caller must wait the same seconds. With no hook or pose
// nothing moves, yet the caller's timing stays the same.
void CraneArea::MoveHook(Transform* pose, float seconds) {
  if (Transform* hook = CraneHook.get(); hook && pose) Tweens::LocalMove(hook, pose->localPosition(), seconds);
}

void CraneArea::Swing(Transform* rotation) {
  MoveHook(HookUpTransform.get(), craneRotateTime);
  if (Transform* rot = CraneRotator.get(); rot && rotation)
    Tweens::LocalRotate(rot, rotation->localRotation(), craneRotateTime).SetEase(Ease::InOutSine);
}

Routine CraneArea::LiftRoutine() {
  // 1. Hook up, and turn to the drop zone.
  Swing(RotatorDropZoneRotation.get());
  co_await WaitForSeconds(craneRotateTime);

  // 2. Hook down over the drop zone.
  MoveHook(HookDownTransform.get(), craneHookDownTime);
  co_await WaitForSeconds(craneHookDownTime);

  // 3. The top product goes onto the hook, and in the same frame its whole price into the pile's stored
  //    amount: the save holds it either in the drop zone or paid.
  ProductContainerBase* drop = DropZoneContainer.get();
  ::MoneyStackerGeneric* pile = moneyStackerGeneric.get();
  // Seconds have passed since the routine decided on this lift, so everything is checked again.
  // Leaving here costs nothing, since no product has been taken yet, and the next lift begins by
  // raising the hook.
  if (!drop || !pile || drop->productCount() == 0 || !ActiveShipContainer) co_return;
  // From here to the payment there must be no co_await, or a product could be out of the drop zone
  // and not yet paid for.
  ProductItem* taken = drop->UseProduct(drop->productCount() - 1, gameObject());
  if (!taken) co_return;
  int price = PriceOf(taken->definition);
  if (price < 0) {
    Warn(gameObject()->path(), "\"" + (taken->definition ? taken->definition->name : std::string("?")) +
                                   "\" has no price; it is loaded at price 0");
    price = 0;
  }
  // Exact, because PriceOf returns a multiple of ten: a price of 50 is shown as ten times 5.
  const int instalment = price / kInstalments;
  pile->AddMoneyInInstalments(price, 0);
  moneyPaid_ += price;
  Ref<ProductItem> item = taken;
  // Stops any tween still running on the product, which would otherwise compete with the move
  // under the hook.
  Tweens::Kill(taken->transform());
  if (Transform* hook = CraneHook.get()) {
    // As a child of the hook the product follows it through the swing without a tween of its own
    // for the journey.
    taken->transform()->SetParent(hook, true);
    Vec3 under = BarrelOnHookTransform ? BarrelOnHookTransform->localPosition() : Vec3{};
    Tweens::LocalMove(taken->transform(), under, kOnHookSeconds);
  }

  // 4. Hook up, and turn to the ship.
  Swing(RotatorShipRotation.get());
  co_await WaitForSeconds(craneRotateTime);

  // 5. Hook down over the hold.
  MoveHook(HookShipDownTransform.get(), craneHookDownTime);
  co_await WaitForSeconds(craneHookDownTime);

  // 6. Into the hold (a ship gone meanwhile takes the product with it: it is paid already).
  ProductContainerBase* hold = ActiveShipContainer.get();
  if (ProductItem* p = item.get()) {
    if (hold) hold->Pull(p, gameObject());
    else Destroy(p->gameObject());
  }
  ++loadedProducts_;

  // 7. The bills come in ten instalments.
  for (int i = 0; i < kInstalments; ++i) {
    // The pile is looked up on each pass because it may vanish during the waits; the amount is
    // already stored, so a skipped showing loses no money.
    if (::MoneyStackerGeneric* shown = moneyStackerGeneric.get()) shown->ShowHeldBack(instalment);
    co_await WaitForSeconds(kInstalmentSeconds);
  }
}

void CraneArea::PlaceTreasureChest() {
  Transform* place = treasureChestInitTransform.get();
  if (treasureChestPrefab.empty() || !place) return;
  GameObject* chest = Instantiate(treasureChestPrefab, place);
  if (!chest) return;
  if (TreasureChest* c = chest->GetComponentInChildren<TreasureChest>(true)) c->SetMoneyAmount(treasureMoneyAmount);
  else Warn(gameObject()->path(), "the treasure chest template has no TreasureChest");
  Transform* t = chest->transform();
  t->setLocalPosition({0, 0, 0});
  t->setLocalRotation(Quat::identity());
  // Detached once it has taken the marker's pose. With no parent its local scale is its world
  // scale, so it grows to size 1 whatever the marker's scale.
  t->SetParent(nullptr, true);
  chest->SetActive(true);
  t->setLocalScale({0, 0, 0});
  Tweens::Scale(t, Vec3{1, 1, 1}, kChestScaleSeconds);
  currentTreasureChest = chest;
}

// Clears the active references at once while the old ship sails on under its own tweens, so two
// ships can be under way together.
void CraneArea::SendShipAway() {
  if (isVip)
    if (GameObject* chest = currentTreasureChest.get()) {
      // The callback holds a Ref, as the chest may be gone before the shrinking ends. Killing the
      // tweens first stops a growth still in progress from working against it.
      Ref<GameObject> gone = chest;
      Tweens::Kill(chest->transform());
      Tweens::Scale(chest->transform(), Vec3{0, 0, 0}, kChestScaleSeconds)
          .SetEase(Ease::InBack)
          .OnComplete([gone] {
            if (GameObject* g = gone.get()) Destroy(g);
          });
    }
  currentTreasureChest = nullptr;
  if (ProductContainerBase* hold = ActiveShipContainer.get()) {
    // The map sorts by name, giving a steady order in the log, such as "3 barrel, 12 crate".
    // Products without a definition count in the total but are not listed.
    std::map<std::string, int> kinds;
    for (auto& item : hold->products)
      if (ProductItem* p = item.get(); p && p->definition) ++kinds[p->definition->name];
    std::string cargo;
    for (auto& [name, n] : kinds) cargo += (cargo.empty() ? "" : ", ") + std::to_string(n) + " " + name;
    Log::Info("[HARBOUR] {0}: a {1}ship leaves with {2} products ({3})", gameObject()->path(), isVip ? "VIP " : "",
              hold->productCount(), cargo);
  }
  if (GameObject* ship = ActiveShip.get()) {
    Transform* t = ship->transform();
    Ref<GameObject> leaving = ship;
    if (ShipLeftTransform) {
      Tweens::Move(t, ShipLeftTransform->position(), ShipLeaveTime).SetEase(Ease::InOutSine);
      // The move and the turn last equally long, so one callback serves both; it kills what is
      // left on the transform before destroying the ship.
      Tweens::Rotate(t, ShipLeftTransform->rotation(), ShipLeaveTime)
          .SetEase(Ease::InOutSine)
          .OnComplete([leaving] {
            if (GameObject* g = leaving.get()) {
              Tweens::Kill(g->transform());
              Destroy(g);
            }
          });
    } else {
      Destroy(ship);
    }
  }
  ++shipsSentAway_;
  ActiveShip = nullptr;
  ActiveShipContainer = nullptr;
  // The routine creates the next ship only in this state, and its continue after this call skips
  // the pause.
  craneAreaState = CraneAreaState::ShipLeft;
}
