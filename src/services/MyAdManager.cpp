#include "services/MyAdManager.h"

#include "platform/log/Log.h"
#include "platform/services/AdLayer.h"

namespace {
bool gInitialized = false;
int gSdkSubscription = 0;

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
const bool gInstalled = (GameServices::InstallAds(&gService), true);
}  // namespace

Event<>& MyAdManager::Initialized() {
  static Event<> e;
  return e;
}

void MyAdManager::Initialize() {
  gInitialized = false;
  if (gSdkSubscription) AdLayer::SdkInitialized().Unsubscribe(gSdkSubscription);
  gSdkSubscription = AdLayer::SdkInitialized().Subscribe([](std::string config) {
    gInitialized = true;
    Initialized().Invoke();
    AdLayer::LoadBanner();
    Log::Info("[MyAdManager] Sdk initialized. Config: {0}", config);
  });
  AdLayer::SetBannerBackgroundColor("#FFFFFF");
  AdLayer::Initialize();
}

bool MyAdManager::isInitialized() { return gInitialized; }

void MyAdManager::ToggleBanner(bool show) {
  if (show)
    AdLayer::ShowBanner();
  else
    AdLayer::HideBanner();
}

bool MyAdManager::showInterstitial(InterstitialPlacement, std::function<void()> callback) {
  if (callback) callback();
  return false;
}

bool MyAdManager::isRewardedReady() { return false; }

void MyAdManager::showRewarded(std::function<void(bool)> callback) {
  if (callback) callback(false);
}

void MyAdManager::Reset() {
  gInitialized = false;
  gSdkSubscription = 0;
  Initialized().Clear();
  AdLayer::Reset();
}
