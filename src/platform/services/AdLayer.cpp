/*
 * Plays the part of an ad network with a clock and a few flags. Initialize() and the show calls
 * only record what was asked and when; Tick(), run by AdLayerSystem in the scene's Routines phase,
 * compares those times with the clock, starts the SDK, moves the ad on screen along and finishes
 * loads, raising events as it goes. All of it shares the one AdState behind S(). Nothing loads
 * until Initialize() has succeeded and its delay has passed.
 */
#include "platform/services/AdLayer.h"

#include <algorithm>
#include <random>

#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/StaticState.h"
#include "platform/services/ServiceSettings.h"
#include "platform/time/Time.h"

namespace {
double Setting(const char* key, double def) { return ServiceSettings::Number("adNetwork", key, def); }
std::string Forced(const char* key) { return ServiceSettings::Text("adNetwork", key, ""); }

// One ad unit's load cycle: loading until `due`, then either an ad is ready or the load is tried again.
struct Slot {
  std::string unit;
  bool loading = false, ready = false;
  double due = 0;
};

struct Showing {
  AdKind kind = AdKind::None;
  double start = 0, duration = 0, skipAt = -1;  // skipAt: a forced skip, headless
  bool announced = false;                       // the shown notification went out
  bool skipped = false, closed = false, failed = false;
};

struct AdState {
  bool initRequested = false, initialized = false;
  bool deliveryPending = false;  // an Initialize() after the SDK is up, not answered yet
  std::string config;            // what the "initialized" answer carries
  double initDue = 0;
  std::string appKey;
  bool debug = false;
  std::vector<std::string> bannerUnits;
  bool bannerLoaded = false, bannerShown = false;
  std::string bannerColor = "#FFFFFF";
  Slot interstitial, rewarded;
  Showing showing;
  bool waitForClose = false;
  int interstitialsShown = 0, rewardedShown = 0;
  std::mt19937 rng{1};
  std::function<void(RewardedResult)> rewardedResult;
  Event<std::string> sdkInitialized, interstitialShown, interstitialDismissed, rewardedLoaded, rewardedShownEvent;
  Event<std::string, std::string> rewardedFailed;
  Event<> bannerClicked;
};
AdState& S() {
  static AdState s;
  return s;
}

class AdLayerSystem : public SceneSystem {
 public:
  ServiceOrder order() const override { return ServiceOrder::AdLayer; }
  void OnPhase(FramePhase p) override {
    if (p == FramePhase::Routines) AdLayer::Tick();
  }
};

// Drops any ad the slot held and restarts its wait: at time 10 with the default 3 seconds, the
// load is due at 13.
void StartLoad(Slot& slot, double now, const char* loadKey) {
  slot.ready = false;
  slot.loading = true;
  slot.due = now + std::max(0.0, Setting(loadKey, 3));
}

// A finished load brings an ad at the fill rate, unless a test forced the answer.
bool Fills(const std::string& forced, bool forcedNoFill) {
  if (forcedNoFill) return false;
  if (!forced.empty()) return true;
  double rate = std::clamp(Setting("fillRate", 0.9), 0.0, 1.0);
  // The draw lies in [0, 1), so a rate of 0 never fills and a rate of 1 always does. Both slots
  // share the generator and a forced answer draws nothing, so forcing one slot shifts the random
  // answers the other gets.
  return std::uniform_real_distribution<double>(0, 1)(S().rng) < rate;
}

void FinishLoads(double now) {
  AdState& s = S();
  Slot& i = s.interstitial;
  // The tolerance absorbs rounding: a due time of 0.1 + 0.2 is stored slightly above 0.3 and would
  // otherwise be missed at a clock of 0.3.
  if (i.loading && now + 1e-9 >= i.due) {
    std::string forced = Forced("interstitialResult");
    i.loading = false;
    if (Fills(forced, forced == "nofill")) {
      i.ready = true;
    } else {
      Log::Debug("ad layer: no interstitial for {0}; loading again later", i.unit);
      i.loading = true;
      // At least 0.1 seconds ahead, so a second Tick() at the same instant cannot draw again.
      i.due = now + std::max(0.1, Setting("retrySeconds", 10));
    }
  }
  Slot& r = s.rewarded;
  if (r.loading && now + 1e-9 >= r.due) {
    std::string forced = Forced("rewardedResult");
    r.loading = false;
    // Any forced text but "nofill" fills the slot: with "skipped" the load succeeds, and the
    // result comes from the showing.
    if (Fills(forced, forced == "nofill")) {
      r.ready = true;
      s.rewardedLoaded.Invoke(r.unit);
    } else {
      r.loading = true;
      r.due = now + std::max(0.1, Setting("retrySeconds", 10));
      s.rewardedFailed.Invoke(r.unit, "no fill");
    }
  }
}

// The showing is cleared and the next load started before the callback runs, so the callback sees
// no ad on screen. A show asked for from inside it finds no loaded ad and fails in its turn.
void EndRewarded(RewardedResult result, double now) {
  AdState& s = S();
  s.showing = Showing{};
  StartLoad(s.rewarded, now, "rewardedLoadSeconds");
  if (s.rewardedResult) s.rewardedResult(result);
}

void AdvanceShowing(double now) {
  AdState& s = S();
  Showing& sh = s.showing;
  if (sh.kind == AdKind::None) return;
  // A failed show ends here without the shown notification; only the result callback hears of it.
  if (sh.kind == AdKind::Rewarded && sh.failed) return EndRewarded(RewardedResult::Failed, now);
  if (!sh.announced) {
    // Set before the event goes out, so a listener that runs Tick() again does not announce the ad
    // twice.
    sh.announced = true;
    if (sh.kind == AdKind::Interstitial)
      s.interstitialShown.Invoke(s.interstitial.unit);
    else
      s.rewardedShownEvent.Invoke(s.rewarded.unit);
    if (s.showing.kind == AdKind::None) return;  // a listener reset the layer
  }
  double elapsed = now - sh.start;
  if (sh.kind == AdKind::Rewarded) {
    // With skipAt 2 and a duration of 15 the ad ends as skipped 2 seconds in, but only when no
    // window waits for the player.
    bool forcedSkip = sh.skipAt >= 0 && !s.waitForClose && elapsed + 1e-9 >= sh.skipAt;
    if (sh.skipped || forcedSkip) return EndRewarded(RewardedResult::Skipped, now);
    bool over = elapsed + 1e-9 >= sh.duration;
    if (over && (!s.waitForClose || sh.closed)) return EndRewarded(RewardedResult::Finished, now);
    return;
  }
  bool over = elapsed + 1e-9 >= sh.duration;
  // Skipped or run to its end, an interstitial finishes the same way. `over` alone is not enough
  // while a window waits: Close() must have been called too.
  if (sh.skipped || (over && (!s.waitForClose || sh.closed))) {
    s.showing = Showing{};
    StartLoad(s.interstitial, now, "interstitialLoadSeconds");
    s.interstitialDismissed.Invoke(s.interstitial.unit);
  }
}
}  // namespace

// A call once the SDK is up is answered again on the next frame: a reloaded level's game manager
// initialises again and waits for the answer.
bool AdLayer::Initialize(const std::string& appKey, const std::vector<std::string>& rewardedUnits,
                         const std::vector<std::string>& bannerUnits,
                         const std::vector<std::string>& interstitialUnits, bool debug) {
  AdState& s = S();
  if (s.initialized) {
    // The arguments of this call are not looked at: the key and units the SDK started with stay
    // until Reset().
    s.deliveryPending = true;
    if (Scene* scene = Scene::current()) scene->system<AdLayerSystem>();
    return true;
  }
  // front() is called on each list, below and in Tick(), so an empty one must be turned away here.
  if (appKey.empty() || rewardedUnits.empty() || bannerUnits.empty() || interstitialUnits.empty()) {
    Log::Error("ad layer: cannot start without the SDK key and the rewarded, banner and interstitial ad units");
    return false;
  }
  s.appKey = appKey;
  s.debug = debug;
  s.bannerUnits = bannerUnits;
  s.interstitial.unit = interstitialUnits.front();
  s.rewarded.unit = rewardedUnits.front();
  s.rng.seed(static_cast<unsigned>(Setting("seed", 1)));
  s.initRequested = true;
  s.initDue = Clock::Now() + std::max(0.0, Setting("initSeconds", 0.5));
  if (Scene* scene = Scene::current()) scene->system<AdLayerSystem>();
  return true;
}

bool AdLayer::isInitialized() { return S().initialized; }
void AdLayer::SetRewardedResultCallback(std::function<void(RewardedResult)> callback) {
  S().rewardedResult = std::move(callback);
}

Event<std::string>& AdLayer::SdkInitialized() { return S().sdkInitialized; }
Event<std::string>& AdLayer::InterstitialShown() { return S().interstitialShown; }
Event<std::string>& AdLayer::InterstitialDismissed() { return S().interstitialDismissed; }
Event<std::string>& AdLayer::RewardedLoaded() { return S().rewardedLoaded; }
Event<std::string>& AdLayer::RewardedShown() { return S().rewardedShownEvent; }
Event<std::string, std::string>& AdLayer::RewardedFailed() { return S().rewardedFailed; }
Event<>& AdLayer::BannerClicked() { return S().bannerClicked; }
// Unlike isInterstitialReady(), this stays true while a rewarded video is on screen.
bool AdLayer::MediationInterstitialReady() { return S().initialized && S().interstitial.ready; }

bool AdLayer::isRewardedVideoAvailable() {
  AdState& s = S();
  return s.initialized && s.rewarded.ready && s.showing.kind == AdKind::None;
}

void AdLayer::ShowRewardedVideo() {
  AdState& s = S();
  if (s.showing.kind != AdKind::None) return;  // one ad at a time
  Showing sh;
  sh.kind = AdKind::Rewarded;
  sh.start = Clock::Now();
  sh.duration = std::max(0.0, Setting("rewardedSeconds", 15));
  std::string forced = Forced("rewardedResult");
  // Showing without a loaded ad fails, as a real layer reports it.
  sh.failed = !s.initialized || !s.rewarded.ready || forced == "failed";
  if (forced == "skipped") sh.skipAt = std::clamp(Setting("rewardedSkipAt", 2), 0.0, sh.duration);
  s.rewarded.ready = false;
  if (!sh.failed) ++s.rewardedShown;
  s.showing = sh;
}

bool AdLayer::isInterstitialReady() {
  AdState& s = S();
  return s.initialized && s.interstitial.ready && s.showing.kind == AdKind::None;
}

void AdLayer::ShowInterstitial() {
  AdState& s = S();
  // Not ready means nothing happens and nothing is reported, whereas ShowRewardedVideo() turns a
  // missing ad into a Failed result.
  if (!isInterstitialReady()) return;
  Showing sh;
  sh.kind = AdKind::Interstitial;
  sh.start = Clock::Now();
  sh.duration = std::max(0.0, Setting("interstitialSeconds", 5));
  s.interstitial.ready = false;
  ++s.interstitialsShown;
  s.showing = sh;
}

void AdLayer::SetBannerBackgroundColor(const std::string& hex) { S().bannerColor = hex; }
const std::string& AdLayer::bannerBackgroundColor() { return S().bannerColor; }
// A network that fills no banner (the desktop's, or a forced "nofill") leaves it unloaded: shown, nothing shows.
void AdLayer::LoadBanner() { S().bannerLoaded = S().initialized && Forced("bannerResult") != "nofill"; }
void AdLayer::ShowBanner() { S().bannerShown = true; }
void AdLayer::HideBanner() { S().bannerShown = false; }
bool AdLayer::bannerVisible() { return S().bannerLoaded && S().bannerShown; }
void AdLayer::ClickBanner() {
  if (bannerVisible()) S().bannerClicked.Invoke();
}

void AdLayer::SetWaitForClose(bool wait) { S().waitForClose = wait; }

AdOnScreen AdLayer::onScreen() {
  const Showing& sh = S().showing;
  AdOnScreen o;
  // A failed show is not reported as on screen, though fullscreenShowing() is true for it until a
  // Tick() ends it.
  if (sh.kind == AdKind::None || sh.failed) return o;
  o.kind = sh.kind;
  o.elapsed = std::max(0.0, Clock::Now() - sh.start);
  o.duration = sh.duration;
  o.canClose = o.elapsed + 1e-9 >= sh.duration;
  // Skip and close never show together: with the defaults an interstitial can be skipped from 3 to
  // 5 seconds and closed from 5 on, while a rewarded video can be skipped from the start.
  o.canSkip = !o.canClose && (sh.kind == AdKind::Rewarded ||
                              o.elapsed + 1e-9 >= Setting("interstitialSkipAfter", 3));
  return o;
}

bool AdLayer::fullscreenShowing() { return S().showing.kind != AdKind::None; }

void AdLayer::Skip() {
  AdOnScreen o = onScreen();
  if (o.canSkip) S().showing.skipped = true;
}

void AdLayer::Close() {
  if (onScreen().canClose) S().showing.closed = true;
}

int AdLayer::interstitialsShown() { return S().interstitialsShown; }
int AdLayer::rewardedShown() { return S().rewardedShown; }

void AdLayer::Reset() {
  AdState& s = S();
  bool wait = s.waitForClose;
  // The ad units, counts and result callback go too, so Initialize() has to be called again before
  // anything loads.
  s = AdState{};
  s.waitForClose = wait;  // a property of the front-end, not of the run
}

void AdLayer::Tick() {
  AdState& s = S();
  double now = Clock::Now();
  if (s.initRequested && !s.initialized && now + 1e-9 >= s.initDue) {
    s.initialized = true;
    StartLoad(s.interstitial, now, "interstitialLoadSeconds");
    StartLoad(s.rewarded, now, "rewardedLoadSeconds");
    s.config = "{\"network\":\"simulated\",\"banner\":\"" + s.bannerUnits.front() + "\",\"interstitial\":\"" +
               s.interstitial.unit + "\",\"rewarded\":\"" + s.rewarded.unit + "\"}";
    s.deliveryPending = false;
    s.sdkInitialized.Invoke(s.config);
  } else if (s.initialized && s.deliveryPending) {
    // Cleared before the event goes out, so a listener that calls Initialize() again gets its own
    // answer on the next Tick().
    s.deliveryPending = false;
    s.sdkInitialized.Invoke(s.config);
  }
  if (!s.initialized) return;
  // Showings go first: an ad that ends now starts its next load, and with a load time of 0 that
  // load finishes in this same Tick().
  AdvanceShowing(now);
  FinishLoads(now);
}

// The SDK initialises once per run; a reload keeps it (and the banner) as it is.
REGISTER_STATIC(AdLayer, StaticLifetime::Run, &AdLayer::Reset);
