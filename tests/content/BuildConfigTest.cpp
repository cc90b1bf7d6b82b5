// The shipped build configuration has the shapes the ad network and the attribution service accept: a wrong
// length is only noticed by the real services, long after the build went out.
#include <gtest/gtest.h>

#include <regex>

#include "services/BuildConfig.h"

TEST(BuildConfiguration, KeyUnitIdsAndConversionTokensHaveTheirServicesShapes) {
  const BuildConfig& c = BuildConfig::Get();
  const std::regex key("[A-Za-z0-9_-]{86}"), unit("[0-9a-f]{16}"), token("[a-z0-9]{6}");
  EXPECT_TRUE(std::regex_match(c.appKey, key)) << c.appKey << " (" << c.appKey.size() << " characters)";
  struct Units {
    const char* name;
    const std::vector<std::string>& ids;
  } lists[] = {{"banner", c.bannerAdUnits}, {"interstitial", c.interstitialAdUnits},
               {"rewarded", c.rewardedVideoAdUnits}};
  for (const Units& u : lists) {
    SCOPED_TRACE(u.name);
    ASSERT_EQ(u.ids.size(), 1u);
    EXPECT_TRUE(std::regex_match(u.ids[0], unit)) << u.ids[0];
  }
  ASSERT_EQ(c.conversionTokens.size(), 5u);
  for (const std::string& t : c.conversionTokens) EXPECT_TRUE(std::regex_match(t, token)) << t;
  // Two milestones sharing a token would be one conversion to the attribution service.
  for (size_t i = 0; i < c.conversionTokens.size(); ++i)
    for (size_t j = i + 1; j < c.conversionTokens.size(); ++j)
      EXPECT_NE(c.conversionTokens[i], c.conversionTokens[j]);
}
