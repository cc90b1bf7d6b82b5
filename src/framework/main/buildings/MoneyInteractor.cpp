#include "framework/main/buildings/MoneyInteractor.h"

#include "core/CurrentGame.h"
#include "core/SceneUtility.h"
#include "framework/main/buildings/BuildZone.h"
#include "framework/main/buildings/Constructor.h"
#include "platform/time/Time.h"

namespace Velmor::Engines::Dravik::Main {

const StoredKey MoneyInteractor::kMoneyKey{"MoneyInteractor", "building key_object", "", "_money"};

int MoneyInteractor::requiredMoney() { return _due.get(); }

void MoneyInteractor::ShowRequiredMoney(int v) {
  if (Text* t = moneyText.get()) t->SetText(std::to_string(v));
}

void MoneyInteractor::setRequiredMoney(int v) {
  ShowRequiredMoney(v);
  _due.set(v);
  if (v <= 0) Build(true);
}

Constructor* MoneyInteractor::constructor() {
  return BuildZone::FindConstructor(*this, mConstructor, constructorLooked_);
}

void MoneyInteractor::Load() {
  // Renamed before the key is first composed, so the key follows the constructor's name.
  if (Constructor* c = constructor()) Base::SetName(gameObject(), c->gameObject()->name + "_interactor");
  int due = requiredMoney();
  ShowRequiredMoney(due);
  if (due <= 0) Build(false);
}

void MoneyInteractor::Build(bool _animate) {
  // Once only: a player standing in a zone that completes at load would otherwise start paying into it
  // before it is gone at the end of the frame, and build it a second time.
  if (done_) return;
  done_ = true;
  isInteracting = false;
  _due.set(0);
  BuildZone::Complete(*this, constructor(), _animate);
}

void MoneyInteractor::OnTriggerEnter(Collider& other) {
  Constructor* c = constructor();
  if (done_ || !c || !c->available || !other.CompareTag("Player")) return;
  isInteracting = true;
  if (ticker.isRunning()) StopCoroutine(ticker);
  ticker = StartCoroutine(TickMoney());
}

void MoneyInteractor::OnTriggerExit(Collider& other) {
  if (!other.CompareTag("Player")) return;
  isInteracting = false;
  if (ticker.isRunning()) StopCoroutine(ticker);
}

bool MoneyInteractor::PayElapsed(float& timer, float tick) {
  // A zone set up with no start interval (tickDuration 0 or less) has one while the player steers: no whole
  // interval can be counted then, and dividing by it would turn the payment into a refund.
  if (!(tick > 0)) return true;
  int balance = CurrentGame::money();
  BuildZone::Payment p = BuildZone::Plan(requiredMoney(), moneyForOneTick, timer, tick, balance);
  OnPayment();
  BuildZone::Show(*gameObject());
  // Not enough: the whole balance goes in and the zone waits for more.
  if (p.short_) OnShortOfMoney();
  int paid = p.taken;
  int left = p.left;
  int n = p.intervals;
  // One flow between two stored values: both ends are held and written together (the link), so every commit
  // has each coin either in the balance or paid into the zone.
  Stored::Link(_due, CurrentGame::storedMoney());
  ShowRequiredMoney(left);
  CurrentGame::holdMoney(balance - paid);
  if (left <= 0) {
    // The completion writes the zone's 0 and, with it, the balance.
    Build(true);
    return false;
  }
  _due.hold(left);
  PacePayment();
  timer -= tick * static_cast<float>(n);
  return true;
}

void MoneyInteractor::PacePayment() {
  if (!_due.pending() || !pace_.Due()) return;
  _due.flush();
  pace_.Wrote();
}

MoneyInteractor::PaymentFlow::~PaymentFlow() {
  if (MoneyInteractor* z = zone.get()) z->_due.flush();
}

Routine MoneyInteractor::TickMoney() {
  PaymentFlow flow{this};
  BeginPayment();
  float timer = 0;
  float tick = tickDuration;
  while (isInteracting && !done_) {
    co_await WaitForEndOfFrame();
    PacePayment();
    if (BuildZone::Steering()) {
      tick = tickDuration;
    } else {
      timer += Time::deltaTime();
      tick = BuildZone::Accelerate(tick);
    }
    if (timer >= tick && !PayElapsed(timer, tick)) co_return;
  }
}

}  // namespace Velmor::Engines::Dravik::Main

using Velmor::Engines::Dravik::Main::MoneyInteractor;
REGISTER_TYPE(MoneyInteractor) {
  t.Configurable();
  t.Field("moneyAmount", &MoneyInteractor::moneyAmount);
  t.Field("moneyText", &MoneyInteractor::moneyText);
  t.Field("tickDuration", &MoneyInteractor::tickDuration);
  t.Field("moneyForOneTick", &MoneyInteractor::moneyForOneTick);
  t.Field("isInteracting", &MoneyInteractor::isInteracting);
}
