/*
 * Decides when ads may be shown and passes allowed requests to AdLayer. Initialize loads the unit
 * ids, subscribes to the layer's notifications and starts the SDK; until the SDK reports back,
 * interstitial and rewarded requests are refused. A request's callback is either run at once on
 * refusal or stored until the layer reports the ad's outcome. The timers, pending callbacks and
 * parsed blacklist live in one state object that Reset replaces. The rest of the game reaches
 * these static methods through the IAdService adapter installed in GameServices.
 */
#include "services/MyAdManager.h"

#include <limits>
#include <optional>

#include "core/CatchUp.h"
#include "platform/log/Log.h"
#include "platform/scene/StaticState.h"
#include "platform/services/AdLayer.h"
#include "platform/services/RemoteConfig.h"
#include "platform/time/Time.h"
#include "services/Analytics.h"
#include "services/BuildConfig.h"
#include "services/RateUs.h"

namespace {
// Marks an ad that has not happened yet; Since tests for exactly this value.
constexpr double kLongAgo = std::numeric_limits<double>::lowest();

// Holds what Reset must forget. The blacklist is optional so that "not read yet" differs from a
// list already parsed.
struct AdRulesState {
  double lastInterstitialTime = kLongAgo;
  double lastRewardedTime = kLongAgo;
  std::function<void(bool)> lastRewardedCallback;
  std::function<void()> lastInterstitialCallback;
  bool initialized = false;
  std::optional<std::set<std::string>> blacklist;
};
// Built on first use, so it is ready even when called during static initialisation.
AdRulesState& S() {
  static AdRulesState s;
  return s;
}

class AdService final : public IAdService {
 public:
  Event<>& Initialized() override { return MyAdManager::Initialized(); }
  void Initialize() override { MyAdManager::Initialize(); }
  void ToggleBanner(bool show) override { MyAdManager::ToggleBanner(show); }
  bool showInterstitial(InterstitialPlacement placement, std::function<void()> callback) override {
    return MyAdManager::showInterstitial(placement, std::move(callback));
  }
  bool isRewardedReady() override { return MyAdManager::isRewardedReady(); }
  void showRewarded(std::function<void(bool)> callback) override { MyAdManager::showRewarded(std::move(callback)); }
};
AdService gService;
// The comma expression runs InstallAds during static initialisation and yields true; gService has
// to stay defined above it.
const bool gInstalled = (GameServices::InstallAds(&gService), true);

// A time since `then`; "long ago" reads as the largest span rather than overflowing.
double Since(double then) {
  if (then == kLongAgo) return std::numeric_limits<double>::max();
  return Clock::Now() - then;
}

// A refused ad still runs the caller's callback, so whatever waits for the ad goes on.
void Skip(const std::function<void()>& callback) {
  if (MyAdManager::DebugMode) Log::Info("[ADRULE] Skipping interstitial.");
  if (callback) callback();
}
}  // namespace

std::vector<std::string> MyAdManager::_bannerAdUnits;
std::vector<std::string> MyAdManager::_interstitialAdUnits;
std::vector<std::string> MyAdManager::_rewardedVideoAdUnits;
std::string MyAdManager::_appKey;
bool MyAdManager::DebugMode = false;

// These names are matched against the remote blacklist and become part of the analytics event, as
// in "int_UIClose_complete", so renaming one affects both. The switch has no default, which lets a
// compiler point out a missing placement.
const char* PlacementName(InterstitialPlacement placement) {
  switch (placement) {
    case InterstitialPlacement::Default: return "Default";
    case InterstitialPlacement::Construction: return "Construction";
    case InterstitialPlacement::ResourceTake: return "ResourceTake";
    case InterstitialPlacement::ResourceGive: return "ResourceGive";
    case InterstitialPlacement::MoneyTake: return "MoneyTake";
    case InterstitialPlacement::UIClose: return "UIClose";
    case InterstitialPlacement::Upgrade: return "Upgrade";
    case InterstitialPlacement::OilDrill: return "OilDrill";
    case InterstitialPlacement::ForkliftEnterExit: return "ForkliftEnterExit";
  }
  return "Default";
}

Event<bool>& MyAdManager::InterstitialClosed() {
  static Event<bool> e;
  return e;
}
Event<bool>& MyAdManager::RewardedVideoClosed() {
  static Event<bool> e;
  return e;
}
Event<>& MyAdManager::RewardedVideoRewarded() {
  static Event<> e;
  return e;
}
Event<bool>& MyAdManager::RewardedVideoAvailabilityChanged() {
  static Event<bool> e;
  return e;
}
Event<>& MyAdManager::Initialized() {
  static Event<> e;
  return e;
}

double MyAdManager::LastRewardedTime() { return S().lastRewardedTime; }
double MyAdManager::LastInterstitialTime() { return S().lastInterstitialTime; }
double MyAdManager::TimeSinceLastRewarded() { return Since(S().lastRewardedTime); }
double MyAdManager::TimeSinceLastInterstitial() { return Since(S().lastInterstitialTime); }
float MyAdManager::InterstitialInterval() { return RemoteConfig::GetFloat("interstitial-interval", 120); }
// Shares the interval's setting, so a remote change to "interstitial-interval" moves the quiet
// time at the start as well.
float MyAdManager::NoInterstitialPeriodAtStart() { return InterstitialInterval(); }
float MyAdManager::NoInterstitialPeriodAfterRewarded() { return RemoteConfig::GetFloat("int-pause-after-rewarded", 35); }

// Splits the setting at commas on the first call and keeps the result until Reset. Initialize
// makes that call at the latest, for its log line, so a value arriving afterwards is not seen.
// Pieces are not trimmed: names must match PlacementName exactly, with no spaces around the
// commas.
const std::set<std::string>& MyAdManager::BlacklistedInterstitialPlacements() {
  auto& list = S().blacklist;
  if (!list) {
    list.emplace();
    std::string text = RemoteConfig::GetString("interstitial-blacklist", "");
    size_t start = 0;
    while (true) {
      size_t comma = text.find(',', start);
      list->insert(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  return *list;
}

void MyAdManager::Initialize() {
  const BuildConfig& config = BuildConfig::Get();
  _appKey = config.appKey;
  _bannerAdUnits = config.bannerAdUnits;
  _interstitialAdUnits = config.interstitialAdUnits;
  _rewardedVideoAdUnits = config.rewardedVideoAdUnits;
  // A repeated Initialize closes the gate again until the SDK answers.
  S().initialized = false;
  AdLayer::SdkInitialized().Clear();
  // Subscribed before AdLayer::Initialize so that an early answer is not missed.
  AdLayer::SdkInitialized().Subscribe([](std::string config) { OnSdkInitialized(config); });
  AdLayer::SetBannerBackgroundColor("#FFFFFF");
  AdLayer::Initialize(_appKey, _rewardedVideoAdUnits, _bannerAdUnits, _interstitialAdUnits, false);
  AdLayer::SetRewardedResultCallback([](RewardedResult r) { RewardedAdResultCallback(r); });
  RegisterToEvents();
  Log::Info("[VELMOR][ADS] Ads initialized, Interstitial interval: {0}, Blacklisted placements: {1}",
            InterstitialInterval(), BlacklistedInterstitialPlacements().size());
}

void MyAdManager::RegisterToEvents() {
  // Cleared first: a second Initialize must not deliver every notification twice.
  AdLayer::InterstitialDismissed().Clear();
  AdLayer::InterstitialShown().Clear();
  AdLayer::RewardedLoaded().Clear();
  AdLayer::RewardedFailed().Clear();
  AdLayer::RewardedShown().Clear();
  AdLayer::BannerClicked().Clear();
  // Showing and dismissing share a handler: the interval restarts at both, and the stored callback
  // runs at whichever comes first.
  AdLayer::InterstitialDismissed().Subscribe([](std::string) { OnInterstitialShownOrDismissed(); });
  AdLayer::InterstitialShown().Subscribe([](std::string) { OnInterstitialShownOrDismissed(); });
  AdLayer::RewardedLoaded().Subscribe([](std::string) { RewardedVideoAvailabilityChanged().Invoke(true); });
  AdLayer::RewardedFailed().Subscribe(
      [](std::string, std::string) { RewardedVideoAvailabilityChanged().Invoke(false); });
  AdLayer::RewardedShown().Subscribe([](std::string) { Analytics::LogEvent("rw_default_impression"); });
  AdLayer::BannerClicked().Subscribe([] { Analytics::LogEvent("banner_ad_tapped"); });
}

void MyAdManager::OnSdkInitialized(const std::string& sdkConfig) {
  // Set before the event, so a listener may ask for an ad straight away.
  S().initialized = true;
  Initialized().Invoke();
  AdLayer::LoadBanner();
  Log::Info("[MyAdManager] Sdk initialized. Config: {0}", sdkConfig);
}

bool MyAdManager::isInitialized() { return S().initialized; }

void MyAdManager::ToggleBanner(bool show) {
  if (show)
    AdLayer::ShowBanner();
  else
    AdLayer::HideBanner();
}

// Returns true only when an ad was handed to the layer. On false the callback has already run, so
// the caller must not run it again. The checks go from catch-up, hold and SDK state to the timing
// rules, then the rating flow, and ask for a loaded ad last.
bool MyAdManager::showInterstitial(InterstitialPlacement placement, std::function<void()> callback) {
  // The world catching up on the time away has nobody to show an ad to: no placement is seen, not even logged.
  if (CatchUp::running()) {
    Skip(callback);
    return false;
  }
  if (GameServices::interstitialsHeld()) {
    Log::Info("[VELMOR][ADS] Interstitial held: {0}", PlacementName(placement));
    Skip(callback);
    return false;
  }
  if (!S().initialized) {
    Skip(callback);
    return false;
  }
  const char* name = PlacementName(placement);
  bool blacklisted = BlacklistedInterstitialPlacements().count(name) > 0;
  // Since the player started: the game time of a catch-up was not played.
  double sinceStart = Time::timePrecise() - CatchUp::seconds();
  if (DebugMode) {
    Log::Info("[VELMOR][ADS] Time Since Rewarded: {0}/{1}", TimeSinceLastRewarded(), NoInterstitialPeriodAfterRewarded());
    Log::Info("[VELMOR][ADS] Time Since Interstitial: {0}/{1}", TimeSinceLastInterstitial(), InterstitialInterval());
    Log::Info("[VELMOR][ADS] Time Since Start: {0}/{1}", sinceStart, NoInterstitialPeriodAtStart());
    Log::Info("[VELMOR][ADS] Blacklisted: {0} {1}", name, ToText(blacklisted));
  }
  // The limits are strict. With the defaults of 120, 120 and 35, a request 130 after the start
  // with no earlier interstitial passes if the last rewarded ad was 40 ago, but not if it was
  // exactly 35 ago. An ad never shown counts as the largest span and passes.
  bool eligible = !blacklisted && sinceStart > NoInterstitialPeriodAtStart() &&
                  TimeSinceLastInterstitial() > InterstitialInterval() &&
                  TimeSinceLastRewarded() > NoInterstitialPeriodAfterRewarded();
  if (!eligible) {
    Skip(callback);
    return false;
  }
  // Reached only when an ad was otherwise due: the rating flow takes its place.
  if (!RateUs::UserRated()) {
    if (DebugMode) Log::Info("[ADRULE] User did not rate yet. Triggering the rate flow");
    // Counts 60 of the interval as already passed, so with the default 120 the next ad can come 60
    // after the flow calls back.
    RateUs::TriggerRateUs([] { ResetInterstitialTimer(60); });
    Skip(callback);
    return false;
  }
  bool ready = AdLayer::isInterstitialReady();
  if (DebugMode) {
    Log::Info("[ADRULE] Available: {0}", ToText(ready));
    Log::Info("[ADRULE] Mediation available: {0}", ToText(AdLayer::MediationInterstitialReady()));
  }
  // The timer is left alone, so the next placement may try again at once.
  if (!ready) {
    Skip(callback);
    return false;
  }
  // Stored before the show call, so a notification raised inside it finds the callback.
  S().lastInterstitialCallback = std::move(callback);
  if (DebugMode) Log::Info("[ADRULE] Showing interstitial!");
  Analytics::LogEvent(std::string("int_") + name + "_complete");
  AdLayer::ShowInterstitial();
  return true;
}

void MyAdManager::OnInterstitialShownOrDismissed() {
  Log::Info("[ADRULE] INTERSTITIAL Time SET");
  S().lastInterstitialTime = Clock::Now();
  // Moved out first: the callback may ask for the next ad.
  std::function<void()> callback = std::move(S().lastInterstitialCallback);
  // A moved-from std::function has no specified content, so it is emptied explicitly; the second
  // notification then finds nothing to run.
  S().lastInterstitialCallback = nullptr;
  if (callback) callback();
}

// `duration` is the time to treat as already elapsed: 0 acts as if an ad had just been shown, and
// a larger value brings the next one closer.
void MyAdManager::ResetInterstitialTimer(double duration) { S().lastInterstitialTime = Clock::Now() - duration; }

bool MyAdManager::isRewardedReady() { return S().initialized && AdLayer::isRewardedVideoAvailable(); }

// Answers false at once when the SDK is not up or no video is loaded; otherwise the answer comes
// through RewardedAdResultCallback.
void MyAdManager::showRewarded(std::function<void(bool)> callback) {
  if (!S().initialized) {
    if (callback) callback(false);
    return;
  }
  S().lastRewardedCallback = std::move(callback);
  if (AdLayer::isRewardedVideoAvailable()) {
    AdLayer::ShowRewardedVideo();
    return;
  }
  // Takes the callback back out, so that a later result cannot call it a second time.
  std::function<void(bool)> cb = std::move(S().lastRewardedCallback);
  S().lastRewardedCallback = nullptr;
  if (cb) cb(false);
}

void MyAdManager::RewardedAdResultCallback(RewardedResult result) {
  // Taken out before anything is notified, so the callback may itself request another rewarded ad
  // without its new callback being lost.
  std::function<void(bool)> cb = std::move(S().lastRewardedCallback);
  S().lastRewardedCallback = nullptr;
  switch (result) {
    // Both answer false and leave the rewarded timer alone, so no pause for interstitials follows;
    // only a skip is logged.
    case RewardedResult::Failed:
    case RewardedResult::Skipped:
      RewardedVideoClosed().Invoke(false);
      if (cb) cb(false);
      if (result == RewardedResult::Skipped) Analytics::LogEvent("rw_default_skipped");
      break;
    case RewardedResult::Finished:
      // Set before the listeners and the callback run, so an interstitial they ask for already
      // falls under the pause after a rewarded ad.
      S().lastRewardedTime = Clock::Now();
      RewardedVideoRewarded().Invoke();
      RewardedVideoClosed().Invoke(true);
      if (cb) cb(true);
      Analytics::LogEvent("rw_default_completed");
      break;
    // Other results still answer the caller, but raise no closed event.
    default:
      if (cb) cb(false);
      break;
  }
  // Sent after every result; listeners hear true again with the next RewardedLoaded.
  RewardedVideoAvailabilityChanged().Invoke(false);
}

// Pending callbacks are dropped without being called, and listeners have to subscribe again. The
// key, unit ids and DebugMode are kept; Initialize refills all of these but DebugMode.
void MyAdManager::Reset() {
  S() = AdRulesState{};
  Initialized().Clear();
  InterstitialClosed().Clear();
  RewardedVideoClosed().Clear();
  RewardedVideoRewarded().Clear();
  RewardedVideoAvailabilityChanged().Clear();
  AdLayer::Reset();
}

REGISTER_STATIC(MyAdManager, StaticLifetime::Run, &MyAdManager::Reset);
