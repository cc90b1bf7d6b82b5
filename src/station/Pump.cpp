/*
 * Serves one waiting car at a time: a car entering the trigger becomes waitingCar, the gun is
 * taken and plugged, PumpIt fills the car from the station's oil, and then the car pays and the
 * gun goes back. Two flags shared with PumpTrigger hold the gun's state: free means in the holder,
 * plugged means at the car, neither means on its way. Neither also holds while a dropped gun
 * travels back from a hand, so code that cares who carries it compares the gun's parent with the
 * player's hand. RegisterCR has to find the station before the pump can be served.
 */
#include "station/Pump.h"

#include <algorithm>

#include "core/FloatingText.h"
#include "core/GameSounds.h"
#include "core/Lazy.h"
#include "economy/MoneyStackerGeneric.h"
#include "platform/anim/Animator.h"
#include "platform/log/Log.h"
#include "platform/physics/Colliders.h"
#include "platform/spline/SplinePath.h"
#include "platform/time/Time.h"
#include "platform/tween/Tweens.h"
#include "player/PlayerOil.h"
#include "station/CustomerCar.h"
#include "station/GasStation.h"
#include "station/PumpTrigger.h"

REGISTER_TYPE(Pump) {
  t.Field("waitingCar", &Pump::waitingCar);
  t.Field("moneyStacker", &Pump::moneyStacker);
  t.Field("AmountToFillACar", &Pump::AmountToFillACar);
  t.Field("PumpTimeInSeconds", &Pump::PumpTimeInSeconds);
  t.Field("PumpGun", &Pump::PumpGun);
  t.Field("PumpGunCarPlug", &Pump::PumpGunCarPlug);
  t.Field("PumpGunFueltankPlug", &Pump::PumpGunFueltankPlug);
  t.Field("OilIndicator", &Pump::OilIndicator);
  t.Field("PumpAnimator", &Pump::PumpAnimator);
  t.Field("EmployeePickPoint", &Pump::EmployeePickPoint);
  t.Field("EmployeePlugPoint", &Pump::EmployeePlugPoint);
  t.Field("enterPath", &Pump::enterPath);
  t.Field("exitPath", &Pump::exitPath);
  t.Field("RegisteredStation", &Pump::RegisteredStation);
  t.Field("IsPumpGunFree", &Pump::IsPumpGunFree);
  t.Field("IsPumpGunPlugged", &Pump::IsPumpGunPlugged);
}

namespace {
// A player further than this from the pump loses the carried gun back to it.
constexpr float kGunLeash = 4;
}  // namespace

void Pump::Start() { StartCoroutine(RegisterCR()); }

// Starts again from 0 as soon as the gun is taken, the car is gone or the oil runs out, so only an
// unbroken wait reaches kUnservedSeconds.
void Pump::Update() { unservedFor_ = IsAvailable() ? unservedFor_ + Time::deltaTime() : 0.0f; }

bool Pump::MoneyOfferNow(MoneyOffer& out) {
  auto* player = Lazy::playerOil.get();
  // The parent test leaves out a gun held by an attendant or still travelling back to its holder.
  bool inHand = player && PumpGun && IsPumpGunCarried() && PumpGun->transform()->parent() == player->GetHandTransform();
  PumpTrigger* mark = nullptr;
  if (inHand && HasWaitingCar())
    mark = EmployeePlugPoint.get();
  else if (unservedFor_ >= kUnservedSeconds)
    mark = EmployeePickPoint.get();
  if (!mark) return false;
  out.where = mark->transform();
  out.priority = kServe;
  out.hintKey = HintKeys::kPumpGun;
  out.hintText = kGunHint;
  return true;
}

void Pump::OnTriggerEnter(Collider& other) {
  CustomerCar* car = other.gameObject()->GetComponentInParent<CustomerCar>();
  // A full car driving off through the trigger must not become the waiting car again.
  if (car && car->fuelRatio < 1) waitingCar = car;
}

bool Pump::IsAvailable() {
  return HasWaitingCar() && IsPumpGunFree && !IsPumpGunPlugged && RegisteredStation && RegisteredStation->HasOil();
}

void Pump::DropPumpGun() {
  GameObject* gun = PumpGun.get();
  if (!gun) {
    IsPumpGunFree = true;
    IsPumpGunPlugged = false;
    return;
  }
  Transform* gt = gun->transform();
  // Set before the tweens, which work in the parent's space: a local position of zero is then the
  // holder itself.
  if (Transform* holder = PumpGunFueltankPlug.get()) gt->SetParent(holder, true);
  Tweens::Kill(gt);
  Tweens::LocalRotate(gt, Quat::identity(), 0.5f);
  Ref<Pump> self = this;
  Tweens::LocalMove(gt, Vec3{}, 0.5f).OnComplete([self] {
    if (!self) return;
    // The flags change only on arrival, so for the 0.5 s of the return PickPumpgun refuses the
    // gun.
    self->IsPumpGunFree = true;
    self->IsPumpGunPlugged = false;
  });
}

void Pump::OnPluggedToCar() { StartCoroutine(PumpIt()); }

Routine Pump::PumpIt() {
  if (!waitingCar) {
    DropPumpGun();
    co_return;
  }
  // With the defaults (20 oil, 10 s), a frame of 0.02 s adds 0.002 to the ratio and draws 0.04
  // oil, so a fill takes about 500 frames. The last step may pass 1 slightly, which the test
  // counts as full.
  while (waitingCar && waitingCar->fuelRatio < 1) {
    GasStation* station = RegisteredStation.get();
    if (station && station->HasOil()) {
      StopNoOilAnimation();
      if (PumpAnimator) PumpAnimator->SetBool("IsWorking", true);
      float dt = Time::deltaTime();
      // Keeps the divisions below away from a zero or negative time.
      float time = PumpTimeInSeconds > 0 ? PumpTimeInSeconds : 1e-3f;
      waitingCar->fuelRatio += dt / time;
      GameSounds::Hold(this, "pump_hum");
      station->WithdrawOil(AmountToFillACar * dt / time);
    } else {
      // A dry tank leaves the ratio where it is; the loop asks again each frame, so filling goes
      // on from there once oil arrives.
      if (PumpAnimator) PumpAnimator->SetBool("IsWorking", false);
      StartNoOilAnimation();
    }
    co_await WaitForEndOfFrame();
  }
  // Comes before the check for a lost car, so the oil drawn so far is saved in that case too.
  if (GasStation* station = RegisteredStation.get()) station->EndWithdrawal();
  // The car is gone only when the level is torn down; nothing is paid then.
  GameSounds::Hold(this, "pump_hum", false);
  if (!waitingCar) co_return;
  // Cleared before the gun is released: once free again, it cannot be taken for a car that is
  // already full.
  waitingCar = nullptr;
  DropPumpGun();
  if (moneyStacker) {
    moneyStacker->AddMoney(kPaymentPerCar);
    FloatingText::Show(gameObject()->scene(), moneyStacker->transform()->position() + Vec3{0, 1.8f, 0},
                       "+" + std::to_string(kPaymentPerCar), Color(0.55f, 1, 0.45f, 1));
  }
  Log::Debug("[STATION] {0}: a car paid {1}", gameObject()->path(), kPaymentPerCar);
  GameSounds::Play("car_pays");
  if (PumpAnimator) PumpAnimator->SetBool("IsWorking", false);
}

void Pump::StartNoOilAnimation() {
  GameObject* sign = OilIndicator.get();
  // PumpIt calls this every frame while the tank is dry. The sign's active state doubles as the
  // running mark, so only the first call starts the spin.
  if (!sign || sign->activeSelf()) return;
  sign->SetActive(true);
  StopCoroutine(noOilRoutine);
  noOilRoutine = StartCoroutine(NoOilAnimationCR());
}

void Pump::StopNoOilAnimation() {
  GameObject* sign = OilIndicator.get();
  if (!sign || !sign->activeSelf()) return;
  StopCoroutine(noOilRoutine);
  // Stopping the routine does not cover the turns it has already queued with delays, so they are
  // ended separately.
  Tweens::Kill(sign->transform());
  sign->transform()->setLocalRotation(Quat::identity());
  sign->SetActive(false);
}

Routine Pump::NoOilAnimationCR() {
  while (OilIndicator) {
    Transform* st = OilIndicator->transform();
    Tweens::Kill(st);
    st->setLocalRotation(Quat::identity());
    // Four turns of 0.5 s, delayed by 0, 0.5, 1 and 1.5 s, end at 2 s, just as the wait below runs
    // out and the next round begins.
    Tweens::LocalRotate(st, Vec3{0, 90, 0}, 0.5f);
    Tweens::LocalRotate(st, Vec3{0, 180, 0}, 0.5f).SetDelay(0.5f);
    Tweens::LocalRotate(st, Vec3{0, 270, 0}, 0.5f).SetDelay(1.0f);
    Tweens::LocalRotate(st, Vec3{0, 359, 0}, 0.5f).SetDelay(1.5f);
    co_await WaitForSeconds(2.0f);
  }
}

Routine Pump::RegisterCR() {
  // The station may not exist yet when the pump starts, so the search repeats each frame. A
  // station already set skips the search but is still registered with.
  while (!RegisteredStation) {
    if (Scene* scene = Scene::current()) RegisteredStation = scene->FindObjectOfType<GasStation>();
    if (RegisteredStation) break;
    co_await WaitForEndOfFrame();
  }
  RegisteredStation->RegisterPump(this);
  while (true) {
    co_await WaitForSeconds(1.0f);
    auto* player = Lazy::playerOil.get();
    // The continue leads back to the wait at the top of the loop, so skipping a check never spins.
    if (!player || !PumpGun || !IsPumpGunCarried()) continue;
    if (PumpGun->transform()->parent() != player->GetHandTransform()) continue;
    // Checked once a second, so the gun may leave the hand up to about a second after the player
    // passes 4 units.
    if (Vec3::Distance(transform()->position(), player->transform()->position()) > kGunLeash) DropPumpGun();
  }
}
