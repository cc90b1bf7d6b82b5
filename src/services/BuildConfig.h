#pragma once
// Values of the build that are configuration, not code: the ad network's key and unit ids and the attribution
// conversion tokens. Read from content/settings/build-config.json; missing values read as empty.
#include <string>
#include <vector>

struct BuildConfig {
  std::string appKey;
  std::vector<std::string> bannerAdUnits;
  std::vector<std::string> interstitialAdUnits;
  std::vector<std::string> rewardedVideoAdUnits;
  std::vector<std::string> conversionTokens;

  // Loaded once per run from the content folder.
  static const BuildConfig& Get();
};
