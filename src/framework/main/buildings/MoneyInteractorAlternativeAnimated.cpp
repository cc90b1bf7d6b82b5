/*
 * Draws money from the player for as long as isInteracting holds and the zone is not done. Each
 * frame of TickMoney adds the elapsed time to a timer, shortens the interval between payments and,
 * once a whole interval has passed, hands the timer to PayElapsed in the base class. The
 * overridden hooks supply the feedback: the fill bar follows the amount due, a payment taps the
 * haptics, and a lack of money starts the shake.
 */
#include "framework/main/buildings/MoneyInteractorAlternativeAnimated.h"

#include <algorithm>

#include "core/GameSounds.h"
#include "framework/main/buildings/BuildZone.h"
#include "platform/services/Haptics.h"
#include "platform/time/Time.h"
#include "platform/tween/Tweens.h"

namespace Velmor::Engines::Dravik::Main {

float MoneyInteractorAlternativeAnimated::PaidShare(int due) const {
  // A zone without a price counts as paid (and builds at load).
  if (moneyAmount <= 0) return 1;
  // The cast comes before the division because integer division would give 0 until everything is
  // paid. With a price of 200 and 50 still due: (200 - 50) / 200 = 0.75.
  return static_cast<float>(moneyAmount - due) / static_cast<float>(moneyAmount);
}

int MoneyInteractorAlternativeAnimated::requiredMoney() { return MoneyInteractor::requiredMoney(); }

void MoneyInteractorAlternativeAnimated::ShowRequiredMoney(int v) {
  MoneyInteractor::ShowRequiredMoney(v);
  if (Image* f = fillImage.get()) f->SetFillAmount(PaidShare(v));
}

void MoneyInteractorAlternativeAnimated::OnPayment() { Haptics::Light(); }

void MoneyInteractorAlternativeAnimated::OnShortOfMoney() { ShakeConstructionSite(true, 1.5f, 0.1f); }

Routine MoneyInteractorAlternativeAnimated::TickMoney() {
  // Has to be a local of the coroutine: its destructor then runs both when the loop ends and at
  // the co_return below.
  PaymentFlow flow{this};
  BeginPayment();
  float timer = 0;
  float tick = tickDuration;
  while (isInteracting && !done_) {
    co_await WaitForEndOfFrame();
    PacePayment();
    timer += Time::deltaTime();
    tick = BuildZone::Accelerate(tick);
    // One frame can cover several intervals: a timer of 0.25 with a tick of 0.1 holds two whole
    // ones. The timer goes in by reference, so PayElapsed can change it.
    if (timer >= tick && !PayElapsed(timer, tick)) co_return;
  }
}

void MoneyInteractorAlternativeAnimated::ShakeConstructionSite(bool shakeColor, float lifetime, float freq) {
  // Calls during a running shake are dropped, so repeated failed payments do not restart the
  // sound, the haptics and the tweens.
  if (shakeRoutine.isRunning()) return;
  shakeRoutine = StartCoroutine(ShakeRoutine(shakeColor, lifetime, freq));
}

namespace {
// Four pulses of `f` seconds each, one after the other.
void Pulse(Transform* t, float big, float small, float f) {
  if (!t) return;
  // The delays put the pulses in sequence: with f = 0.1 they start at 0, 0.1, 0.2 and 0.3 s, and
  // the last ends at 0.4 s.
  Tweens::Scale(t, big, f);
  Tweens::Scale(t, small, f).SetDelay(f);
  Tweens::Scale(t, big, f).SetDelay(2 * f);
  Tweens::Scale(t, small, f).SetDelay(3 * f);
}
void Flash(Graphic* g, float f) {
  if (!g) return;
  Tweens::Color(g, Color{1, 0.3f, 0.3f, 1}, f);
  Tweens::Color(g, Color{1, 1, 1, 1}, f).SetDelay(3 * f);
}
}  // namespace

Routine MoneyInteractorAlternativeAnimated::ShakeRoutine(bool shakeColor, float lifetime, float freq) {
  float f = freq;
  if (shakeColor) {
    Flash(_frame.get(), f);
    Flash(inventoryAmountText.get(), f);
  }
  Haptics::Failure();
  GameSounds::Play("failure");
  Pulse(_bg ? _bg->transform() : nullptr, 0.6f, 0.5f, f);
  Pulse(_icon ? _icon->transform() : nullptr, 1.05f, 1.0f, f);
  Pulse(inventoryAmountText ? inventoryAmountText->transform() : nullptr, 1.05f, 1.0f, f);
  // The tweens take 4 * freq, 0.4 s for a freq of 0.1. The rest of a 1.5 s lifetime is a pause
  // that holds off the next shake.
  co_await WaitForSeconds(lifetime);
  shakeRoutine = RoutineHandle();
}

}  // namespace Velmor::Engines::Dravik::Main

using Velmor::Engines::Dravik::Main::MoneyInteractorAlternativeAnimated;
REGISTER_TYPE(MoneyInteractorAlternativeAnimated) {
  t.Field("fillImage", &MoneyInteractorAlternativeAnimated::fillImage);
  t.Field("_bg", &MoneyInteractorAlternativeAnimated::_bg);
  t.Field("_icon", &MoneyInteractorAlternativeAnimated::_icon);
  t.Field("_frame", &MoneyInteractorAlternativeAnimated::_frame);
  t.Field("inventoryAmountText", &MoneyInteractorAlternativeAnimated::inventoryAmountText);
}
