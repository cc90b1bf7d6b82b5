#pragma once
// The game's single entry point to advertising: starts the publisher's ad layer, keeps the banner, offers
// rewarded videos, and decides for every interstitial opportunity (a placement) whether an ad may show now.
// Three time rules (the start period, the interval since the last interstitial, the pause after a completed
// rewarded video) and a blacklist of placements come from the remote configuration; the first eligible
// opportunity of a player never asked for a rating starts the rate-us flow instead.
// Core and the framework reach it through GameServices::ads().
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/GameServices.h"
#include "platform/scene/Event.h"
#include "platform/services/AdLayer.h"

const char* PlacementName(InterstitialPlacement placement);

class MyAdManager {
 public:
  static std::vector<std::string> _bannerAdUnits;
  static std::vector<std::string> _interstitialAdUnits;
  static std::vector<std::string> _rewardedVideoAdUnits;
  static std::string _appKey;
  static bool DebugMode;

  static Event<bool>& InterstitialClosed();  // declared for listeners; never raised
  static Event<bool>& RewardedVideoClosed();
  static Event<>& RewardedVideoRewarded();
  static Event<bool>& RewardedVideoAvailabilityChanged();
  static Event<>& Initialized();

  // Called once by the game manager when it is created.
  static void Initialize();
  static bool isInitialized();
  static void ToggleBanner(bool show);
  // Requests an interstitial; true when one is being shown. The callback (optional) is always called exactly
  // once: at once when no ad is shown, otherwise when the ad is reported shown.
  static bool showInterstitial(InterstitialPlacement placement, std::function<void()> callback);
  static bool isRewardedReady();
  // callback(true) only when the video was watched to the end; false in every other case.
  static void showRewarded(std::function<void(bool)> callback);
  static void ResetInterstitialTimer(double duration);

  // Device-clock times in seconds; the earliest representable time until the first ad.
  static double LastRewardedTime();
  static double LastInterstitialTime();
  static double TimeSinceLastRewarded();
  static double TimeSinceLastInterstitial();
  static float InterstitialInterval();
  static float NoInterstitialPeriodAtStart();
  static float NoInterstitialPeriodAfterRewarded();
  // Built on first use from the remote text split at every ",", pieces untrimmed; kept for the run.
  static const std::set<std::string>& BlacklistedInterstitialPlacements();

  // A new run: clocks long past, blacklist rebuilt, not initialised, no listeners.
  static void Reset();

 private:
  static void RegisterToEvents();
  static void OnSdkInitialized(const std::string& sdkConfig);
  static void RewardedAdResultCallback(RewardedResult result);
  static void OnInterstitialShownOrDismissed();
};
