/*
 * Logs events through Analytics and reads back, as JSON, what each SDK's sink recorded. The
 * fixture resets the recorded lines, the remote config and the crash SDK's ready flag, which are
 * static and would otherwise leak between tests. Session minutes set through GameManager supply
 * both the level attached to events and the minute that conversions are judged by.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "platform/services/AnalyticsSinks.h"
#include "platform/services/RemoteConfig.h"
#include "services/Analytics.h"
#include "services/BuildConfig.h"
#include "support/TestWorld.h"

using nlohmann::json;

namespace {
// Keeps the lines of one SDK in the order they were recorded. A line that is not valid JSON throws
// and fails the test.
std::vector<json> Lines(const std::string& sdk) {
  std::vector<json> out;
  for (auto& l : AnalyticsSinks::Lines()) {
    json j = json::parse(l);
    if (j["sdk"] == sdk) out.push_back(j);
  }
  return out;
}
}  // namespace

class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AnalyticsSinks::ClearLines();
    RemoteConfig::Clear();
    ServicesInitializerState::setAppReady(false);
  }
  void TearDown() override {
    RemoteConfig::Clear();
    ServicesInitializerState::setAppReady(false);
  }
  TestWorld world;
};

TEST_F(AnalyticsTest, EveryEventCarriesTheLevelAndCrashNamesUseUnderscores) {
  GameManager::setSessionMinutes(7);
  ServicesInitializerState::setAppReady(true);
  Analytics::LogEvent("PlayTime", {{"progress", 3}, {"total-count", 2.5f}, {"where", std::string("a-b")}});
  auto pub = Lines("publisher");
  auto crash = Lines("crash");
  ASSERT_EQ(pub.size(), 1u);
  ASSERT_EQ(crash.size(), 1u);
  EXPECT_EQ(pub[0]["level"], 7);
  EXPECT_EQ(pub[0]["parameters"]["progress"], 3);
  EXPECT_DOUBLE_EQ(pub[0]["parameters"]["total-count"].get<double>(), 2.5);
  EXPECT_EQ(pub[0]["parameters"]["where"], "a-b");
  // The crash SDK gets an array of name and value pairs, level first, and the comparison depends
  // on that order. Hyphens change in names only: "total-count" becomes "total_count" while the
  // value "a-b" stays.
  json expected = json::array({{{"name", "level"}, {"value", 7}},
                               {{"name", "progress"}, {"value", 3}},
                               {{"name", "total_count"}, {"value", 2.5}},
                               {{"name", "where"}, {"value", "a-b"}}});
  EXPECT_EQ(crash[0]["parameters"], expected);
}

// An event logged too early is not queued for the crash SDK: "Early" does not turn up there once
// the flag is set.
TEST_F(AnalyticsTest, BeforeTheCrashSdkIsReadyOnlyThePublisherGetsEvents) {
  Analytics::LogEvent("Early");
  ServicesInitializerState::setAppReady(true);
  Analytics::LogEvent("Late");
  EXPECT_EQ(Lines("publisher").size(), 2u);
  auto crash = Lines("crash");
  ASSERT_EQ(crash.size(), 1u);
  EXPECT_EQ(crash[0]["event"], "Late");
}

TEST_F(AnalyticsTest, ConversionsAtMultiplesOfTheIncrement) {
  const auto& tokens = BuildConfig::Get().conversionTokens;
  ASSERT_EQ(tokens.size(), 5u);
  struct Case {
    int increments;
    int minute;
    // Index into the tokens, which is minute / increments - 1: 25 / 5 - 1 = 4 is the last of five,
    // and 30 / 5 - 1 = 5 is past the end, so nothing is sent. Minute 7 is no multiple of 5, and
    // minute 0 does not count as one.
    int token;  // -1: none
  } cases[] = {{5, 5, 0}, {5, 25, 4}, {5, 30, -1}, {5, 7, -1}, {5, 0, -1}, {3, 3, 0}, {3, 15, 4}, {3, 18, -1}};
  for (auto& c : cases) {
    // Lines pile up across cases, so without this the count of one below would include earlier
    // conversions.
    AnalyticsSinks::ClearLines();
    RemoteConfig::SetJson("conversion-increments", std::to_string(c.increments));
    GameManager::setSessionMinutes(c.minute);
    Analytics::CheckLvlConversions();
    auto att = Lines("attribution");
    if (c.token < 0) {
      EXPECT_TRUE(att.empty()) << c.increments << "/" << c.minute;
    } else {
      ASSERT_EQ(att.size(), 1u) << c.increments << "/" << c.minute;
      EXPECT_EQ(att[0]["token"], tokens[c.token]);
    }
  }
}
