/*
 * Fills a ring while the player stands in the zone, then asks for a rewarded video and builds on a
 * positive answer. Entering starts FillRoutine, and leaving cancels it until the video is
 * requested; from then on waitingForVideo_ makes the triggers do nothing and RewardedVideoCallback
 * decides between building and cancelling. done_ lets Build run once, whether it comes from Load
 * or from the video.
 */
#include "framework/main/buildings/ConstructorRewardInteractor.h"

#include "core/GameServices.h"
#include "core/SceneUtility.h"
#include "framework/main/buildings/BuildZone.h"
#include "framework/main/buildings/Constructor.h"
#include "platform/physics/Colliders.h"
#include "platform/tween/Tweens.h"

namespace Velmor::Engines::Dravik::Main {

const StoredKey ConstructorRewardInteractor::kUnlockKey{"ConstructorRewardInteractor", "building key_object", "",
                                                        "_unlock"};

bool ConstructorRewardInteractor::isUnlock() { return _unlock.get() == 1; }

void ConstructorRewardInteractor::setIsUnlock(bool v) {
  _unlock.set(v ? 1 : 0);
  if (v) Build(true);
}

Constructor* ConstructorRewardInteractor::constructor() {
  return BuildZone::FindConstructor(*this, mConstructor, constructorLooked_);
}

void ConstructorRewardInteractor::Load() {
  // Renamed before the key is first composed, so it follows the constructor's name.
  if (Constructor* c = constructor()) Base::SetName(gameObject(), c->gameObject()->name + "_interactor");
  if (isUnlock())
    Build(false);
  else if (Image* ring = fillImage.get())
    ring->SetFillAmount(0);
}

void ConstructorRewardInteractor::Build(bool _animate) {
  if (done_) return;
  done_ = true;
  isInteracting = false;
  // Stored here as well as in setIsUnlock, so a direct call to Build is also found by the next
  // Load.
  _unlock.set(1);
  if (Image* ring = fillImage.get()) Tweens::Kill(ring);
  BuildZone::Complete(*this, constructor(), _animate);
}

void ConstructorRewardInteractor::OnTriggerEnter(Collider& other) {
  Constructor* c = constructor();
  if (done_ || !c || !c->available || !other.CompareTag("Player")) return;
  // The player came back while a video it asked for is still playing: the video decides.
  if (waitingForVideo_) return;
  isInteracting = true;
  if (ticker.isRunning()) StopCoroutine(ticker);
  ticker = StartCoroutine(FillRoutine());
}

void ConstructorRewardInteractor::OnTriggerExit(Collider& other) {
  if (!other.CompareTag("Player") || waitingForVideo_) return;
  CancelInteraction();
}

Routine ConstructorRewardInteractor::FillRoutine() {
  if (!isInteracting) co_return;
  co_await WaitForSeconds(startOffsetDuration);
  Ref<Image> ring = fillImage;
  // Cleared before the tween starts, or a full ring from an earlier visit would end the wait at
  // once.
  filled_ = false;
  if (ring) {
    Ref<ConstructorRewardInteractor> self = this;
    Tweens::FillAmount(ring.get(), 1, duration).SetEase(Ease::Linear).OnComplete([self] {
      if (self) self->filled_ = true;
    });
    // A destroyed ring can no longer be filled, so its loss ends the wait too and the routine goes
    // on to the video.
    co_await WaitUntil([this, ring] { return filled_ || !ring; });
  } else {
    co_await WaitForSeconds(duration);
  }
  if (!isInteracting || done_) co_return;
  // Set before the request, because the callback ignores an answer that finds the flag clear, and
  // one may come during the call itself.
  waitingForVideo_ = true;
  Ref<ConstructorRewardInteractor> self = this;
  GameServices::ads().showRewarded([self](bool result) {
    // The zone may be gone (a new game, a scene load) by the time the video answers.
    if (self) self->RewardedVideoCallback(result);
  });
}

void ConstructorRewardInteractor::CancelInteraction() {
  isInteracting = false;
  if (Image* ring = fillImage.get()) {
    Tweens::Kill(ring);
    Tweens::FillAmount(ring, 0, 0.2f).SetEase(Ease::Linear);
  }
  if (ticker.isRunning()) StopCoroutine(ticker);
}

void ConstructorRewardInteractor::RewardedVideoCallback(bool result) {
  // The first answer clears the flag, so a second one changes nothing. After a negative answer the
  // player has to leave and enter again to restart the fill.
  if (!waitingForVideo_ || done_) return;
  waitingForVideo_ = false;
  if (result)
    setIsUnlock(true);
  else
    CancelInteraction();
}

}  // namespace Velmor::Engines::Dravik::Main

using Velmor::Engines::Dravik::Main::ConstructorRewardInteractor;
REGISTER_TYPE(ConstructorRewardInteractor) {
  t.Field("startOffsetDuration", &ConstructorRewardInteractor::startOffsetDuration);
  t.Field("duration", &ConstructorRewardInteractor::duration);
  t.Field("fillImage", &ConstructorRewardInteractor::fillImage);
  t.Field("isInteracting", &ConstructorRewardInteractor::isInteracting);
}
