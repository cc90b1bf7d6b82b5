// Remote configuration values and the analytics lines, as the game's services read and write them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/json/Json.h"
#include "platform/services/AnalyticsSinks.h"
#include "platform/services/RemoteConfig.h"
#include "support/LogCapture.h"

namespace {
// RemoteConfig is reached through static calls and keeps its values between tests, so it is
// emptied on both sides of each one.
class RemoteConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { RemoteConfig::Clear(); }
  void TearDown() override { RemoteConfig::Clear(); }
};
}  // namespace

TEST_F(RemoteConfigTest, ValuesOfTheWrongKindOrRangeGiveTheDefaultWithOneWarning) {
  // The reads below pass 5 and 120 as defaults, so a 5 in asInt or a 120 in asFloat marks a value
  // that was refused.
  struct Case {
    const char* json;
    int asInt;
    float asFloat;
    int warnings;  // after reading it twice as an int and twice as a float
  };
  const Case cases[] = {
      {"30", 30, 30.0f, 0},
      {"30.0", 30, 30.0f, 0},       // an integral number is an integer
      {"-4", -4, -4.0f, 0},
      {"10000000000", 5, 1e10f, 1},  // beyond an int: not wrapped round to 1410065408
      {"30.5", 5, 30.5f, 1},
      {"1e39", 5, 120.0f, 1},  // beyond a float: not an infinity
      {"\"thirty\"", 5, 120.0f, 1},
      {"[30]", 5, 120.0f, 1},
      {"true", 5, 120.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Each case reuses the key "k", so setting it must also forget that an earlier case already
    // warned about it.
    RemoteConfig::SetJson("k", c.json);
    LogCapture log;
    // A string such as "thirty" fails all four reads, two per type, yet may log one warning in
    // total.
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(RemoteConfig::GetInt("k", 5), c.asInt);
      EXPECT_EQ(RemoteConfig::GetFloat("k", 120.0f), c.asFloat);
    }
    EXPECT_EQ(log.CountText("Remote configuration \"k\""), c.warnings);
  }
  LogCapture log;
  EXPECT_EQ(RemoteConfig::GetInt("missing", 7), 7);  // a missing key is no fault
  RemoteConfig::SetJson("list", "Shop,Garage");      // a bare word is a string
  EXPECT_EQ(RemoteConfig::GetString("list", ""), "Shop,Garage");
  RemoteConfig::SetJson("flag", "true");
  EXPECT_EQ(RemoteConfig::GetString("flag", "x"), "x");
  // The one line comes from reading the boolean flag as a string; the missing key and the bare
  // word add none.
  EXPECT_EQ(log.CountText("Remote configuration"), 1);
}

TEST_F(RemoteConfigTest, FileWithCommentsLoadsAndABrokenOneLeavesTheDefaults) {
  // mkdtemp writes the final name over the X characters, so this must be a writable array and not
  // a pointer to a literal.
  char tmpl[] = "/tmp/crudeworks-remote-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  auto write = [&](const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // LoadFile reads it.
    std::ofstream(dir + "/remote-config.json") << text;
    return dir + "/remote-config.json";
  };
  RemoteConfig::LoadFile(
      write("// tuned by the publisher\n{ \"interstitial-interval\": 90, \"conversion-increments\": 3 }"));
  EXPECT_EQ(RemoteConfig::GetFloat("interstitial-interval", 120), 90.0f);
  EXPECT_EQ(RemoteConfig::GetInt("conversion-increments", 5), 3);

  LogCapture log;
  // The trailing comma makes the file invalid. The 3 loaded earlier must not survive: the read
  // goes back to the default 5.
  RemoteConfig::LoadFile(write("{ \"conversion-increments\": 3, }"));
  EXPECT_EQ(RemoteConfig::GetInt("conversion-increments", 5), 5);
  EXPECT_EQ(log.CountText("is not a JSON object"), 1);
  RemoteConfig::LoadFile(dir + "/none.json");  // no file: the defaults, quietly
  EXPECT_EQ(RemoteConfig::GetInt("conversion-increments", 5), 5);
  EXPECT_EQ(log.CountText("Remote configuration"), 1);
  std::filesystem::remove_all(dir);
}

TEST(AnalyticsSinks, EveryCallIsOneJsonLineEvenWithTextThatIsNotUtf8) {
  // The lines are shared static state, so they are cleared first for the count of three to hold.
  AnalyticsSinks::ClearLines();
  AnalyticsSinks::SendPublisherEvent("Construction", 3, {{"name", std::string("Pump\xff")}, {"price", 50LL}});
  AnalyticsSinks::SendCrashEvent("Construction", {{"share", 0.5}});
  AnalyticsSinks::TrackAttribution("tok\xc3");
  const auto& lines = AnalyticsSinks::Lines();
  ASSERT_EQ(lines.size(), 3u);
  for (const std::string& l : lines) EXPECT_TRUE(ParseJson(l)) << l;
  // The stray \xff comes out as ef bf bd, the UTF-8 form of the replacement character U+FFFD.
  // Parameters are one object here but an array of name and value pairs in the crash line.
  EXPECT_EQ(lines[0],
            "{\"sdk\":\"publisher\",\"event\":\"Construction\",\"level\":3,"
            "\"parameters\":{\"name\":\"Pump\xef\xbf\xbd\",\"price\":50}}");
  EXPECT_EQ(lines[1],
            "{\"sdk\":\"crash\",\"event\":\"Construction\",\"parameters\":[{\"name\":\"share\",\"value\":0.5}]}");
  AnalyticsSinks::ClearLines();
}
