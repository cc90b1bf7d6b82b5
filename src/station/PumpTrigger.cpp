/*
 * Turns a player standing on a mark into taking or plugging the pump gun. Entry remembers the
 * player's collider, and Update repeats the same action each frame until exit, so it happens as
 * soon as the pump allows it. Repeating is harmless because a success changes the pump's gun
 * flags, which makes the next try fail before any haptic.
 */
#include "station/PumpTrigger.h"

#include "core/Lazy.h"
#include "core/MoneySources.h"
#include "platform/physics/Colliders.h"
#include "platform/services/Haptics.h"
#include "platform/tween/Tweens.h"
#include "player/PlayerOil.h"
#include "station/GasStation.h"
#include "station/Pump.h"

REGISTER_TYPE(PumpTrigger) {
  t.Field("owner", &PumpTrigger::owner);
  t.Field("actionType", &PumpTrigger::actionType);
}

void PumpTrigger::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  _standing = &other;
  ActFor(other);
}

void PumpTrigger::OnTriggerExit(Collider& other) {
  // Another collider leaving the volume must not clear the player who is still inside.
  if (_standing.get() == &other) _standing = nullptr;
}

void PumpTrigger::Update() {
  Collider* player = _standing.get();
  if (!player) return;
  // A player who got into a vehicle on the mark is no longer standing on it.
  if (!player->gameObject()->activeInHierarchy()) {
    _standing = nullptr;
    return;
  }
  ActFor(*player);
}

bool PumpTrigger::ActFor(Collider& player) {
  if (!owner) return false;
  if (actionType == ActionType::Pick) {
    Transform* hand = Lazy::playerOil ? Lazy::playerOil->GetHandTransform() : player.transform();
    return PickPumpgun(hand, true);
  }
  if (!PlugPumpgun(true)) return false;
  // Reached only after a successful plug made by the player; attendants call PlugPumpgun directly
  // and leave the hint alone.
  Hints::Done(HintKeys::kPumpGun);  // the player has served a car by hand
  return true;
}

bool PumpTrigger::PickPumpgun(Transform* hand, bool haptic) {
  Pump* pump = owner.get();
  if (!pump || !hand || !pump->IsRegistered() || !pump->IsPumpGunFree || !pump->HasWaitingCar() ||
      !pump->RegisteredStation->HasOil())
    return false;
  if (haptic) Haptics::Light();
  pump->IsPumpGunFree = false;
  pump->IsPumpGunPlugged = false;
  if (GameObject* gun = pump->PumpGun.get()) {
    Transform* gt = gun->transform();
    Tweens::Kill(gt);
    gt->SetParent(hand, true);
    gt->setLocalRotation(Quat::identity());
    gt->setLocalPosition(Vec3{});
  }
  return true;
}

bool PumpTrigger::PlugPumpgun(bool haptic) {
  Pump* pump = owner.get();
  // Oil is not required here, unlike for picking: with a dry tank PumpIt shows the sign and waits.
  if (!pump || !pump->IsRegistered() || pump->IsPumpGunPlugged || !pump->HasWaitingCar() || pump->IsPumpGunFree)
    return false;
  if (haptic) Haptics::Success();
  // Set before the gun moves. Otherwise Update would plug it again during the 0.5 s tween.
  pump->IsPumpGunPlugged = true;
  Ref<Pump> self = pump;
  GameObject* gun = pump->PumpGun.get();
  // With no gun object there is no tween to wait for, so filling starts at once.
  if (!gun) {
    pump->OnPluggedToCar();
    return true;
  }
  Transform* gt = gun->transform();
  Tweens::Kill(gt);
  if (Transform* plug = pump->PumpGunCarPlug.get()) gt->SetParent(plug, true);
  Tweens::LocalRotate(gt, Quat::identity(), 0.5f);
  Tweens::LocalMove(gt, Vec3{}, 0.5f).OnComplete([self] {
    if (self) self->OnPluggedToCar();
  });
  return true;
}
