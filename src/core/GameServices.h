#pragma once
// The publisher's services as core and the framework reach them: analytics events and ads. They may not
// include services/, which installs the real ones when the program starts; until something is installed an
// event is dropped and an interstitial request answers at once that no ad was shown.
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/scene/Event.h"

using AnalyticsArg = std::variant<int, long long, float, double, bool, std::string>;
// Parameters in the caller's order.
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsArg>>;

enum class InterstitialPlacement {
  Default = 0,
  Construction = 1,
  ResourceTake = 2,
  ResourceGive = 3,
  MoneyTake = 4,
  UIClose = 5,
  Upgrade = 6,
  OilDrill = 7,
  ForkliftEnterExit = 8,
};

class IAnalyticsService {
 public:
  virtual ~IAnalyticsService() = default;
  virtual void LogEvent(const std::string& eventId, const AnalyticsParameters& parameters) = 0;
  // Called right after each new minute played.
  virtual void CheckLvlConversions() = 0;
};

class IAdService {
 public:
  virtual ~IAdService() = default;
  virtual Event<>& Initialized() = 0;
  virtual void Initialize() = 0;
  virtual void ToggleBanner(bool show) = 0;
  // The callback (optional) is always called exactly once.
  virtual bool showInterstitial(InterstitialPlacement placement, std::function<void()> callback) = 0;
  // Rewarded videos: none is ready and a request reports "not watched" unless the real service says otherwise.
  virtual bool isRewardedReady() { return false; }
  // callback(true) only when the video was watched to the end; called exactly once.
  virtual void showRewarded(std::function<void(bool)> callback) {
    if (callback) callback(false);
  }
};

class GameServices {
 public:
  // Null puts the stand-in back.
  static void InstallAnalytics(IAnalyticsService* service);
  static void InstallAds(IAdService* service);
  static IAnalyticsService& analytics();
  static IAdService& ads();

  // While held, no interstitial and no rate-us dialog shows: a request answers at once that no ad was shown
  // (the plane's take-off ends the game under the player's eyes). A scene load ends the hold.
  static void HoldInterstitials(bool hold);
  static bool interstitialsHeld();
  static void ResetHold();
};
