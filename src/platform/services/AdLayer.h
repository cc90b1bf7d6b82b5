#pragma once
// The publisher's ad layer over a simulated ad network that behaves like a real one: it starts a moment after
// Initialize(), loads one interstitial and one rewarded video at a time (each load takes its load time and
// brings an ad at the network's fill rate; a load that brings none is tried again later), and shows a loaded
// ad full screen for its duration. Every notification is delivered from Tick() on the main thread, never from
// inside the call that caused it. The settings are the "adNetwork" section of ServiceSettings:
//   initSeconds, interstitialLoadSeconds, rewardedLoadSeconds, retrySeconds, fillRate (0..1), seed,
//   interstitialSeconds, interstitialSkipAfter, rewardedSeconds, rewardedSkipAt (when a "skipped" result
//   skips), and the forced results for tests: interstitialResult "" | "fill" | "nofill",
//   rewardedResult "" | "finished" | "skipped" | "failed" | "nofill".
// Times are read from the device clock (Clock::Now()).
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Event.h"

enum class RewardedResult { Failed = 0, Skipped = 1, Finished = 2 };
enum class AdKind { None, Interstitial, Rewarded };

// The ad on screen, for the window's overlay.
struct AdOnScreen {
  AdKind kind = AdKind::None;
  double elapsed = 0, duration = 0;
  bool canSkip = false;   // the skip button shows
  bool canClose = false;  // the ad has run its time: the close button shows
};

class AdLayer {
 public:
  // False (logged) when the key or a unit list is empty: the layer then never reports itself ready.
  static bool Initialize(const std::string& appKey, const std::vector<std::string>& rewardedUnits,
                         const std::vector<std::string>& bannerUnits,
                         const std::vector<std::string>& interstitialUnits, bool debug);
  static bool isInitialized();
  static void SetRewardedResultCallback(std::function<void(RewardedResult)> callback);

  // Raised when the SDK has started, and on the first frame after each later Initialize(), with the
  // configuration text.
  static Event<std::string>& SdkInitialized();
  static Event<std::string>& InterstitialShown();
  static Event<std::string>& InterstitialDismissed();
  static Event<std::string>& RewardedLoaded();
  static Event<std::string>& RewardedShown();
  static Event<std::string, std::string>& RewardedFailed();  // ad unit, error
  // The mediation SDK's own banner tap notification and interstitial readiness (diagnostics).
  static Event<>& BannerClicked();
  static bool MediationInterstitialReady();

  static bool isRewardedVideoAvailable();
  static void ShowRewardedVideo();
  static bool isInterstitialReady();
  static void ShowInterstitial();

  static void SetBannerBackgroundColor(const std::string& hex);
  static const std::string& bannerBackgroundColor();
  static void LoadBanner();
  static void ShowBanner();
  static void HideBanner();
  static bool bannerVisible();  // loaded and asked to show
  static void ClickBanner();    // the player taps the banner (window)

  // The window waits for the player to close an ad that has run its time; headless it closes by itself.
  static void SetWaitForClose(bool wait);
  static AdOnScreen onScreen();
  static bool fullscreenShowing();
  static void Skip();   // the player's skip button
  static void Close();  // the player's close button

  // How many ads were shown since start, for tests and scenarios.
  static int interstitialsShown();
  static int rewardedShown();

  static void Reset();
  // Delivers what is due at the device clock's time. Idempotent within one instant.
  static void Tick();
};
