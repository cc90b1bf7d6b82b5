#pragma once
// An ad network a test works by hand: interstitials close at once; a rewarded video is ready while `ready`, and
// ends as `answer` says in the same call, or, with no answer set, waits for Answer. Answer keeps the request, so
// a test can play a faulty network that answers twice.
//   HandAds ads;  GameServices::InstallAds(&ads);  ads.ready = true;  ...  ads.Answer(true);
#include <functional>
#include <optional>

#include "core/GameServices.h"

class HandAds : public IAdService {
 public:
  Event<>& Initialized() override { return initialized_; }
  void Initialize() override {}
  void ToggleBanner(bool) override {}
  bool showInterstitial(InterstitialPlacement, std::function<void()> callback) override {
    if (callback) callback();
    return false;
  }
  bool isRewardedReady() override { return ready; }
  void showRewarded(std::function<void(bool)> callback) override {
    ++shown;
    if (answer) {
      if (callback) callback(*answer);
      return;
    }
    pending = std::move(callback);
  }
  void Answer(bool watched) {
    if (pending) pending(watched);
  }

  bool ready = false;
  std::optional<bool> answer;
  int shown = 0;  // rewarded videos asked for
  std::function<void(bool)> pending;

 private:
  Event<> initialized_;
};
