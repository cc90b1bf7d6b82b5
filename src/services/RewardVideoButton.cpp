/*
 * Runs one polling check per button: the button is greyed, then given back once the ad service
 * reports a rewarded video ready. Enabling goes through restart(), which stops the old check
 * before starting another, so two never run together.
 */
#include "services/RewardVideoButton.h"

#include "core/GameServices.h"

REGISTER_TYPE(RewardVideoButton) {
  t.Method("restart", &RewardVideoButton::restart);
}

void RewardVideoButton::OnEnable() {
  selfButton = GetComponent<Button>();
  restart();
}

void RewardVideoButton::OnDisable() {
  // The check stops with the component; a button it greyed is given back.
  StopCoroutine(checkRewardedCoroutine);
  checkRewardedCoroutine = {};
  if (Button* b = selfButton.get()) b->interactable = true;
}

void RewardVideoButton::restart() {
  StopCoroutine(checkRewardedCoroutine);
  checkRewardedCoroutine = StartCoroutine(CheckRewarded());
}

void RewardVideoButton::restartAll() {
  Scene* scene = Scene::current();
  if (!scene) return;
  for (RewardVideoButton* b : scene->FindObjectsOfType<RewardVideoButton>())
    if (b->isActiveAndEnabled()) b->restart();
}

Routine RewardVideoButton::CheckRewarded() {
  if (Button* b = selfButton.get()) b->interactable = false;
  co_await WaitForEndOfFrame();
  while (!GameServices::ads().isRewardedReady()) co_await WaitForSecondsRealtime(kPollSeconds);
  // The check ends at the first ready answer; greying the button again takes another restart().
  if (Button* b = selfButton.get()) b->interactable = true;
}
