#pragma once
// The game's ad rules over the publisher's ad layer. For now the layer has nothing to show: interstitial
// requests answer at once that no ad was shown, rewarded videos are never ready.
// Core and the framework reach it through GameServices::ads().
#include <functional>

#include "core/GameServices.h"
#include "platform/scene/Event.h"

class MyAdManager {
 public:
  static Event<>& Initialized();
  static void Initialize();
  static bool isInitialized();
  static void ToggleBanner(bool show);
  // Requests an interstitial; the callback (optional) is always called exactly once.
  static bool showInterstitial(InterstitialPlacement placement, std::function<void()> callback);
  static bool isRewardedReady();
  // callback(true) only when the video was watched to the end.
  static void showRewarded(std::function<void(bool)> callback);
  static void Reset();
};
