/*
 * Keeps one pointer per service and answers with a do-nothing object while that pointer is null,
 * so callers always get a usable reference. The interstitial hold is a separate flag, merely
 * stored and reported here.
 */
#include "core/GameServices.h"

#include "platform/scene/StaticState.h"

namespace {
class NoAnalytics final : public IAnalyticsService {
 public:
  void LogEvent(const std::string&, const AnalyticsParameters&) override {}
  void CheckLvlConversions() override {}
};

class NoAds final : public IAdService {
 public:
  Event<>& Initialized() override { return initialized_; }
  void Initialize() override {}
  void ToggleBanner(bool) override {}
  // The callback runs before this returns, so a caller must have its state ready before it asks.
  bool showInterstitial(InterstitialPlacement, std::function<void()> callback) override {
    if (callback) callback();
    return false;
  }

 private:
  Event<> initialized_;
};

// Plain pointers (constant-initialised), so services/ may install its own from a static initialiser.
IAnalyticsService* gAnalytics = nullptr;
// Not owned: an installed service has to outlive its use, or be replaced with null first.
IAdService* gAds = nullptr;
bool gHeld = false;
}  // namespace

REGISTER_STATIC(GameServicesHold, StaticLifetime::SceneLoad, &GameServices::ResetHold);

void GameServices::HoldInterstitials(bool hold) { gHeld = hold; }
bool GameServices::interstitialsHeld() { return gHeld; }
void GameServices::ResetHold() { gHeld = false; }

void GameServices::InstallAnalytics(IAnalyticsService* service) { gAnalytics = service; }
void GameServices::InstallAds(IAdService* service) { gAds = service; }

IAnalyticsService& GameServices::analytics() {
  // Built on the first call, so it also works during static initialisation.
  static NoAnalytics none;
  return gAnalytics ? *gAnalytics : none;
}

IAdService& GameServices::ads() {
  static NoAds none;
  return gAds ? *gAds : none;
}
