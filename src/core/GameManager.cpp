#include "core/GameManager.h"

#include <cmath>
#include <map>
#include <string>

#include "core/CatchUp.h"
#include "core/CurrentGame.h"
#include "core/DebugKeys.h"
#include "core/GameServices.h"
#include "core/Lazy.h"
#include "core/StoredValue.h"
#include "core/Vehicle.h"
#include "platform/camera/Camera.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"
#include "platform/tween/Tweens.h"

REGISTER_TYPE(GameManager) {
  t.Field("warningText", &GameManager::warningText);
  t.Field("forkliftVCAM", &GameManager::forkliftVCAM);
  t.Method("OnGearChange", &GameManager::OnGearChange);
  t.Method("OnForkliftExit", &GameManager::OnForkliftExit);
}

namespace {
const StoredKey kMinutesForm{"GameManager", "", GameManager::kSessionMinutesKey, ""};
const StoredKey kConstructionsForm{"GameManager", "", GameManager::kConstructionCountKey, ""};
const StoredKey kDrillsForm{"GameManager", "", GameManager::kDrillCountKey, ""};
const StoredKey kDrillersForm{"GameManager", "", GameManager::kDrillersBoughtKey, ""};
const StoredKey kCarryForm{"GameManager", "", "session-carry-seconds", ""};

// Counters only ever count up from 0: a negative one comes from a damaged save and reads as 0.
StoredInt& Counter(const StoredKey& form) {
  static std::map<const StoredKey*, StoredInt> counters;
  auto it = counters.find(&form);
  if (it == counters.end())
    it = counters.try_emplace(&form, form, Stored::Global(), 0, Stored::AtLeast(0, "a counter counts up from 0")).first;
  return it->second;
}

// Play stores what is left of a minute. Only a damaged save holds the rest: NaN would stop the minutes for good,
// and a huge carry would count one every frame (3e38 for ever, since subtracting 60 no longer changes it).
StoredFloat& Carry() {
  static StoredFloat carry{kCarryForm, Stored::Global(), 0,
                           Stored::OrDefault(Stored::Between(0.f, 60.f, "what is left of a minute"))};
  return carry;
}
}  // namespace

int GameManager::SessionMinutes() { return Counter(kMinutesForm).get(); }
void GameManager::setSessionMinutes(int v) { Counter(kMinutesForm).set(v); }
int GameManager::TotalConstructionsBought() { return Counter(kConstructionsForm).get(); }
void GameManager::setTotalConstructionsBought(int v) { Counter(kConstructionsForm).set(v); }
int GameManager::TotalOilDrills() { return Counter(kDrillsForm).get(); }
void GameManager::setTotalOilDrills(int v) { Counter(kDrillsForm).set(v); }
int GameManager::TotalDrillersBought() { return Counter(kDrillersForm).get(); }
void GameManager::setTotalDrillersBought(int v) { Counter(kDrillersForm).set(v); }

float GameManager::_sessionCarrySeconds() const { return Carry().get(); }
void GameManager::set_sessionCarrySeconds(float v) { Carry().set(v); }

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
  if (DebugKeys::enabled() && Input::GetKeyDown(KeyCode::Space)) CurrentGame::addMoney(1000);
  // Time away is not time played: the minutes wait while the world catches up.
  if (!_tickTimer || CatchUp::running()) return;
  _sessionTimer += Time::unscaledDeltaTime();
  if (_sessionTimer >= 60.0) {
    int minutes = Mathf::SaturatingAdd(SessionMinutes(), 1);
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
