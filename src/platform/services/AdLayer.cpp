#include "platform/services/AdLayer.h"

#include "platform/scene/Scene.h"
#include "platform/scene/StaticState.h"

namespace {
struct AdState {
  bool initRequested = false;
  bool deliveryPending = false;  // an Initialize() not answered yet
  bool initialized = false;
  bool bannerLoaded = false;
  bool bannerShown = false;
  std::string bannerColor = "#FFFFFF";
  Event<std::string> sdkInitialized;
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
}  // namespace

// Each call is answered on the next frame, also once the SDK is up: a reloaded level's game manager
// initialises again and waits for the answer.
void AdLayer::Initialize() {
  S().initRequested = true;
  S().deliveryPending = true;
  if (Scene* s = Scene::current()) s->system<AdLayerSystem>();
}

bool AdLayer::isInitialized() { return S().initialized; }
Event<std::string>& AdLayer::SdkInitialized() { return S().sdkInitialized; }
void AdLayer::SetBannerBackgroundColor(const std::string& hex) { S().bannerColor = hex; }
void AdLayer::LoadBanner() { S().bannerLoaded = true; }
void AdLayer::ShowBanner() { S().bannerShown = true; }
void AdLayer::HideBanner() { S().bannerShown = false; }
bool AdLayer::bannerVisible() { return S().bannerShown; }

void AdLayer::Reset() {
  AdState& s = S();
  s.initRequested = s.deliveryPending = s.initialized = s.bannerLoaded = s.bannerShown = false;
  s.sdkInitialized.Clear();
}

void AdLayer::Tick() {
  AdState& s = S();
  if (!s.deliveryPending) return;
  s.deliveryPending = false;
  s.initialized = true;
  s.sdkInitialized.Invoke("{\"network\":\"simulated\"}");
}

// The SDK initialises once per run; a reload keeps it (and the banner) as it is.
REGISTER_STATIC(AdLayer, StaticLifetime::Run, &AdLayer::Reset);
