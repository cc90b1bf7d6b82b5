#pragma once
// The publisher's ad layer as the game sees it, over a simulated ad network: it reports itself initialised on
// the first frame after Initialize() and keeps the banner's state. The simulated network fills no
// interstitial and no rewarded video.
#include <string>

#include "platform/scene/Event.h"

class AdLayer {
 public:
  static void Initialize();
  static bool isInitialized();
  // Raised on the first frame after each Initialize() (the first one initialises the SDK), with the
  // configuration text.
  static Event<std::string>& SdkInitialized();
  static void SetBannerBackgroundColor(const std::string& hex);
  static void LoadBanner();
  static void ShowBanner();
  static void HideBanner();
  static bool bannerVisible();
  static void Reset();
  // Frame side: delivers a pending initialisation.
  static void Tick();
};
