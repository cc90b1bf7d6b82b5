/*
 * Counts played time into stored minutes and serves the scene's ad start, warning pop-up and
 * forklift buttons. Awake registers the manager and the main camera in Lazy, starts the ads and
 * restores the seconds left from the last run. Update adds real time to them and, at a full
 * minute, stores the new count and reports it. Losing focus or pausing stops the count and saves
 * the leftover seconds.
 */
#include "core/GameManager.h"

#include <cmath>

#include "core/CurrentGame.h"
#include "core/GameServices.h"
#include "core/Lazy.h"
#include "core/Vehicle.h"
#include "platform/camera/Camera.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/store/KeyValueStore.h"
#include "platform/time/Time.h"
#include "platform/tween/Tweens.h"

REGISTER_TYPE(GameManager) {
  t.Field("warningText", &GameManager::warningText);
  t.Field("forkliftVCAM", &GameManager::forkliftVCAM);
  t.Method("OnGearChange", &GameManager::OnGearChange);
  t.Method("OnForkliftExit", &GameManager::OnForkliftExit);
}

int GameManager::SessionMinutes() { return Store::Get().GetInt(kSessionMinutesKey, 0); }
void GameManager::setSessionMinutes(int v) { Store::Get().SetInt(kSessionMinutesKey, v); }
int GameManager::TotalConstructionsBought() { return Store::Get().GetInt(kConstructionCountKey, 0); }
void GameManager::setTotalConstructionsBought(int v) { Store::Get().SetInt(kConstructionCountKey, v); }
int GameManager::TotalOilDrills() { return Store::Get().GetInt(kDrillCountKey, 0); }
void GameManager::setTotalOilDrills(int v) { Store::Get().SetInt(kDrillCountKey, v); }
int GameManager::TotalDrillersBought() { return Store::Get().GetInt(kDrillersBoughtKey, 0); }
void GameManager::setTotalDrillersBought(int v) { Store::Get().SetInt(kDrillersBoughtKey, v); }

float GameManager::_sessionCarrySeconds() const {
  float carry = Store::Get().GetFloat("session-carry-seconds", 0);
  // Only a damaged save holds these: NaN would stop the minutes for good, infinity would count one every frame.
  if (!std::isfinite(carry) || carry < 0) {
    Log::Warning("session-carry-seconds holds {0}; the next minute counts from 0 s", carry);
    return 0;
  }
  return carry;
}
void GameManager::set_sessionCarrySeconds(float v) { Store::Get().SetFloat("session-carry-seconds", v); }

namespace {
// The main camera's node. While the level loads, the roots after this one are not switched on yet, so
// when no main camera is enabled the camera is looked for by its tag among all objects.
Transform* MainCameraNode(Scene* scene) {
  if (Camera* cam = Camera::main()) return cam->transform();
  Transform* found = nullptr;
  if (scene)
    scene->ForEachObject([&](GameObject& g) {
      // `!found` keeps the first match when several objects carry the tag.
      if (!found && g.CompareTag(Camera::kMainCameraTag) && g.GetComponent<Camera>()) found = g.transform();
    });
  return found;
}
}  // namespace

void GameManager::Awake() {
  Lazy::gameManager = this;
  Lazy::mainCameraTransform = MainCameraNode(gameObject()->scene());
  Time::setTargetFrameRate(60);
  IAdService& ads = GameServices::ads();
  // Subscribed before Initialize, so a service that raises the event inside that call still gets
  // its banner switched on.
  adsSubscription_ = ads.Initialized().Subscribe(this, [this] { OnAdsInitialized(); });
  ads.Initialize();
  _tickTimer = true;
  _sessionTimer = _sessionCarrySeconds();
}

void GameManager::OnAdsInitialized() { GameServices::ads().ToggleBanner(true); }

void GameManager::Update() {
  if (Input::GetKeyDown(KeyCode::Space)) CurrentGame::setMoney(CurrentGame::money() + 1000);
  if (!_tickTimer) return;
  // Unscaled time, so a changed time scale does not alter the minutes played.
  _sessionTimer += Time::unscaledDeltaTime();
  if (_sessionTimer >= 60.0) {
    int minutes = SessionMinutes() + 1;
    // Stored before the analytics calls, so a service that reads SessionMinutes there sees the new
    // minute.
    setSessionMinutes(minutes);
    Log::Info("[VELMOR][ANALYTICS] Session time: {0}", minutes);
    GameServices::analytics().LogEvent("PlayTime", {{"progress", TotalConstructionsBought()}});
    GameServices::analytics().CheckLvlConversions();
    _sessionTimer -= 60.0;  // one minute per frame at most; the rest carries on
  }
}

void GameManager::OnApplicationFocus(bool hasFocus) {
  _tickTimer = hasFocus;
  // `_sessionTimer` itself is kept, so after a return counting goes on from memory; the stored
  // seconds are read again only in Awake.
  if (!hasFocus) set_sessionCarrySeconds(static_cast<float>(_sessionTimer));
}

void GameManager::OnApplicationPause(bool paused) {
  _tickTimer = !paused;
  if (paused) set_sessionCarrySeconds(static_cast<float>(_sessionTimer));
}

// `warning` is taken by value: the coroutine holds its own copy, so the caller's string need not
// outlive the call.
Routine GameManager::Warning(std::string warning) {
  Ref<Text> label = warningText;
  if (!label) co_return;
  label->text = warning;
  // Stops tweens left from an earlier warning, whose shrinking would otherwise work against the
  // growth started below.
  Tweens::Kill(label.get());
  Tweens::Kill(label->transform());
  Tweens::Scale(label->transform(), Vec3{1, 1, 1}, 0.4f).SetEase(Ease::OutBack);
  // The wait starts together with the 0.4 s growth, so the text stands at full size for about 1.1
  // s.
  co_await WaitForSeconds(1.5f);
  // The label may have been destroyed during the wait, so the reference is checked again.
  if (!label) co_return;
  Tweens::Scale(label->transform(), Vec3{0, 0, 0}, 0.4f).SetEase(Ease::InBack);
}

void GameManager::OnGearChange() {
  if (IVehicle* f = Vehicles::forklift) f->OnGearChangeButtonClicked();
}

void GameManager::OnForkliftExit() {
  IVehicle* f = Vehicles::forklift;
  // Without a forklift nothing happens, and its camera stays as it is.
  if (!f) return;
  if (VirtualCamera* vcam = forkliftVCAM.get()) vcam->gameObject()->SetActive(false);
  f->Land();
}
