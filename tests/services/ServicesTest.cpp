/*
 * Drives the service components through a simulated scene and checks what comes out in the
 * analytics lines, the log, the screen state and the clock. Settings and remote values go in
 * first, then a component is added or a static call made, and stepping the world lets the
 * component act. Those inputs and outputs are static state shared between tests, so the fixture
 * resets them around each one.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "platform/display/Screen.h"
#include "platform/services/AnalyticsSinks.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/ServiceSettings.h"
#include "services/Analytics.h"
#include "services/DisplaySettings.h"
#include "services/ServicesInitializer.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

using nlohmann::json;

class ServicesStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Analytics::Reset();
    AnalyticsSinks::ClearLines();
    ServiceSettings::Clear();
    RemoteConfig::Clear();
  }
  void TearDown() override {
    Analytics::Reset();
    ServiceSettings::Clear();
    RemoteConfig::Clear();
    Screen::Reset();
    Time::setTimeScale(1);
  }
  int CrashLines() {
    int n = 0;
    // Each line must parse as JSON. The comparison adds 1 or 0, and an object without the key
    // yields null, which counts 0.
    for (auto& l : AnalyticsSinks::Lines()) n += json::parse(l)["sdk"] == "crash";
    return n;
  }
  TestWorld world;
};

TEST_F(ServicesStartTest, TheCrashSdkGetsEventsOnlyOnceItsDependencyCheckSucceeded) {
  for (bool available : {true, false}) {
    SCOPED_TRACE(available);
    Analytics::Reset();
    AnalyticsSinks::ClearLines();
    ASSERT_TRUE(ServiceSettings::Merge(json{{"crashSdk", {{"checkSeconds", 0.5}, {"available", available}}}}));
    LogCapture log;
    GameObject* host = world.Create("Services");
    host->AddComponent<ServicesInitializer>();
    world.step();
    EXPECT_TRUE(log.Has("[VELMOR][FIR] Initializing"));
    Analytics::LogEvent("Early");
    // "Early" was logged one frame in, during the 0.5 s check. Waiting 0.6 s puts "Late" after it,
    // so a count of 1 can only be "Late".
    world.advance(0.6);
    Analytics::LogEvent("Late", {{"n", 1}});
    EXPECT_EQ(ServicesInitializerState::appReady(), available);
    EXPECT_EQ(CrashLines(), available ? 1 : 0) << "an early event is not replayed";
    EXPECT_EQ(log.Has("Could not resolve all crash-and-analytics SDK dependencies: UnavailableMissing"), !available);
    EXPECT_EQ(log.Has("crash collection enabled: True"), available);
    world.scene->Destroy(host);
    world.step();
  }
}

TEST_F(ServicesStartTest, ConversionIncrementsOfZeroOrBelowSendNothingAndSaySoOnce) {
  for (const char* k : {"0", "-3"}) {
    SCOPED_TRACE(k);
    Analytics::Reset();
    RemoteConfig::SetJson("conversion-increments", k);
    LogCapture log;
    // Four checks under one log capture: a warning repeated at each check would count 4, not 1.
    for (int m : {0, 1, 5, 10}) {
      GameManager::setSessionMinutes(m);
      Analytics::CheckLvlConversions();
    }
    for (auto& l : AnalyticsSinks::Lines()) EXPECT_EQ(l.find("attribution"), std::string::npos) << l;
    EXPECT_EQ(log.CountText("no conversion events are sent"), 1);
  }
}

TEST_F(ServicesStartTest, ResolutionIsCappedOnWideScreensOnly) {
  // A render size of 0 means no cap was applied, as when the width equals the limit. Otherwise the
  // height keeps the aspect ratio: 3200 * 1080 / 1440 = 2400.
  struct Case {
    int w, h, maxWidth, renderW, renderH;
  } cases[] = {{1440, 3200, 1080, 1080, 2400}, {1080, 1920, 1080, 0, 0}, {2560, 1440, 1920, 1920, 1080}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    // Without this, the 1080 x 2400 of the first case could linger into the second, which expects
    // 0.
    Screen::Reset();
    Screen::SetSize(c.w, c.h);
    LogCapture log;
    auto* limiter = world.Create("Display")->AddComponent<ResolutionLimitter>();
    // Set after the component is added but before the first step, so the limit must be read no
    // earlier than that step.
    limiter->_maxWidth = c.maxWidth;
    world.step();
    EXPECT_EQ(Screen::renderWidth(), c.renderW);
    EXPECT_EQ(Screen::renderHeight(), c.renderH);
    if (c.renderW) {
      EXPECT_TRUE(log.Has("RESOLUTION set to: " + std::to_string(c.renderW) + " : " + std::to_string(c.renderH)));
      EXPECT_EQ(Screen::fullScreenMode(), FullScreenMode::FullScreenWindow);
    }
  }
}

TEST_F(ServicesStartTest, SlowMotionRunsGameTimeAtAQuarterAndRealTimeAsIs) {
  auto* toggler = world.Create("Slowmo")->AddComponent<SlowmoToggler>();
  toggler->Slowmo(true);
  double game0 = Time::timePrecise(), real0 = Time::realtimeSinceStartup();
  // Four real seconds at a quarter speed give 1.0 of game time; the tolerance of 0.02 leaves room
  // for one 1/60 s frame.
  world.advance(4);
  EXPECT_NEAR(Time::timePrecise() - game0, 1.0, 0.02);
  EXPECT_NEAR(Time::realtimeSinceStartup() - real0, 4.0, 0.02);
  toggler->Slowmo(false);
  EXPECT_EQ(Time::timeScale(), 1.0f);
}
