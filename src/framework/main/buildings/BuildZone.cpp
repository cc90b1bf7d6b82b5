/*
 * Holds the shared steps of build zones without keeping state: the caller owns the timer,
 * interval, amount due and constructor cache. Plan only calculates a payment and Show only
 * presents it, so the caller must apply the result itself.
 */
#include "framework/main/buildings/BuildZone.h"

#include <algorithm>
#include <cmath>

#include "core/FlyingBill.h"
#include "core/GameSounds.h"
#include "core/Lazy.h"
#include "framework/base/actors/Player.h"
#include "framework/base/buildings/StorableBehaviour.h"
#include "framework/main/buildings/Constructor.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"

namespace Velmor::Engines::Dravik::Main::BuildZone {

Constructor* FindConstructor(Behaviour& zone, Ref<Constructor>& cache, bool& looked) {
  if (!looked) {
    cache = zone.GetComponentInParent<Constructor>(true);
    // Set even when the search fails, so neither the search nor the warning repeats.
    looked = true;
    if (!cache) Log::Warning("[BUILD] {0}: a build zone outside any constructor", zone.gameObject()->path());
  }
  return cache.get();
}

void Complete(Base::StorableBehaviour& zone, Constructor* constructor, bool animate) {
  if (constructor) constructor->Build(animate);
  if (Base::BuildingBase* b = zone.parentBuilding()) b->RefreshConstructors();
  zone.StopAllCoroutines();
  ::Destroy(zone.gameObject());
}

bool Steering() {
  Vec2 d = Lazy::player ? Lazy::player->joystickDirection() : Input::joystick();
  const float eps = 1e-5f * 1e-5f;
  return d.x * d.x + d.y * d.y >= eps;
}

// The lower bound also keeps the interval above 0, which Plan divides by.
float Accelerate(float tick) { return std::max(tick * 0.95f, 0.0001f); }

// For example, timer 0.35 and tick 0.1 give 3 intervals; at 5 per tick that asks for 15, capped to
// the 12 due. A balance of 10 then gives taken 10, left 2 and short_ set.
Payment Plan(int due, int moneyForOneTick, float timer, float tick, int balance) {
  Payment p;
  p.intervals = static_cast<int>(std::floor(timer / tick));
  long long wanted = static_cast<long long>(moneyForOneTick) * p.intervals;
  int amount = wanted >= due ? due : static_cast<int>(wanted);
  if (balance >= amount) {
    p.taken = amount;
  } else {
    p.taken = balance;
    p.short_ = true;
  }
  p.left = due - p.taken;
  return p;
}

void Show(GameObject& zone) {
  GameSounds::Play("pay");
  if (Base::Player* player = Lazy::player.get())
    FlyingBill::Launch(zone.scene(), player->transform()->position() + Vec3{0, 1.2f, 0},
                       zone.transform()->position() + Vec3{0, 0.2f, 0});
}

}  // namespace Velmor::Engines::Dravik::Main::BuildZone
