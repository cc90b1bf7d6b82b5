#include "platform/services/AdLayer.h"

#include "platform/scene/Scene.h"

namespace {
struct AdState {
  bool initRequested = false;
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
  void OnPhase(FramePhase p) override {
    if (p == FramePhase::Routines) AdLayer::Tick();
  }
};
}  // namespace

void AdLayer::Initialize() {
  S().initRequested = true;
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
  s.initRequested = s.initialized = s.bannerLoaded = s.bannerShown = false;
  s.sdkInitialized.Clear();
}

void AdLayer::Tick() {
  AdState& s = S();
  if (!s.initRequested || s.initialized) return;
  s.initialized = true;
  s.sdkInitialized.Invoke("{\"network\":\"simulated\"}");
}
