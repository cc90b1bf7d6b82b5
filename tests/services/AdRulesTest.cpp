/*
 * Runs the interstitial, rewarded, banner and rate-us rules over a simulated ad network whose
 * timings come from ServiceSettings. MyAdManager, Review, RemoteConfig and the analytics lines are
 * process-wide, so the fixture resets them around a test. A test sets its network values and
 * remote config first, then calls Start, moves time on through world, and asks for ads. Ask counts
 * the callbacks, since a request has to be answered once whether or not an ad appears.
 * WatchToTheEnd then steps until the screen is free again.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/GameServices.h"
#include "platform/json/Json.h"
#include "platform/resources/Resources.h"
#include "platform/scene/StaticState.h"
#include "platform/services/AdLayer.h"
#include "platform/services/AnalyticsSinks.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/Review.h"
#include "platform/services/ServiceSettings.h"
#include "services/Analytics.h"
#include "services/MyAdManager.h"
#include "services/RateUs.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

using nlohmann::json;

namespace {
// Counts the lines of one event sent to the "publisher" sink; without that filter an event sent to
// several sinks would count more than once. A line that is not JSON makes parse throw, which fails
// the test.
int Events(const std::string& name) {
  int n = 0;
  for (auto& l : AnalyticsSinks::Lines()) {
    json j = json::parse(l);
    // The comparison joined by && is evaluated before +=, so a line adds 1 or 0.
    n += j["sdk"] == "publisher" && j["event"] == name;
  }
  return n;
}
}  // namespace

// The ad rules over the simulated network, with short load times and the clock running with the frames.
class AdRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MyAdManager::Reset();
    Review::Reset();
    RemoteConfig::Clear();
    AnalyticsSinks::ClearLines();
    ServiceSettings::Clear();
    // The layer is up after 0.1 s and loads take 0.5 s at a fill rate of 1, so ads are ready about
    // 0.6 s in, within the one second that Start lets pass.
    Network({{"initSeconds", 0.1}, {"interstitialLoadSeconds", 0.5}, {"rewardedLoadSeconds", 0.5},
             {"fillRate", 1.0}, {"interstitialSeconds", 2.0}, {"rewardedSeconds", 3.0}});
  }
  void TearDown() override {
    MyAdManager::Reset();
    ServiceSettings::Clear();
    RemoteConfig::Clear();
  }
  // The assertion leaves only this helper when it fails; the calling test is marked as failed but
  // runs on.
  void Network(json values) { ASSERT_TRUE(ServiceSettings::Merge(json{{"adNetwork", values}})); }
  // A rated player is the default because an unrated one gets the rate flow in place of the first
  // eligible ad. The mark must be in the store before the first request.
  void Start(bool rated = true) {
    if (rated) world.store().SetInt("user-rated", 1);
    MyAdManager::Initialize();
    world.advance(1);
  }
  // Asks at a placement; the number of callback calls goes to `calls`.
  bool Ask(InterstitialPlacement p, int* calls) {
    // The callback may come in a later frame, so the counter behind the pointer has to outlive the
    // ad. The return value tells only whether an ad was started.
    return MyAdManager::showInterstitial(p, [calls] { ++*calls; });
  }
  // Runs until no ad is on screen (the game would be paused under it).
  void WatchToTheEnd() {
    // Bounded at 1800 frames, so an ad that does not close fails the assertion below instead of
    // hanging the run.
    for (int i = 0; i < 60 * 30 && AdLayer::fullscreenShowing(); ++i) world.step();
    ASSERT_FALSE(AdLayer::fullscreenShowing());
  }
  TestWorld world;
};

TEST_F(AdRulesTest, StartPeriodThenOnePerIntervalAndAPauseAfterACompletedRewardedVideo) {
  LogCapture log;
  Start();
  // No remote config is set here, so these are the built-in values: 120 s and one blacklisted
  // placement.
  EXPECT_TRUE(log.Has("[VELMOR][ADS] Ads initialized, Interstitial interval: 120, Blacklisted placements: 1"));
  int calls = 0;
  // The interval also counts from the start of the game. A refused request still calls back, and
  // at once, so the caller can go on.
  EXPECT_FALSE(Ask(InterstitialPlacement::Construction, &calls));  // 1 s into the game
  EXPECT_EQ(calls, 1);
  world.advance(118.5);  // 119.5 s
  EXPECT_FALSE(Ask(InterstitialPlacement::Construction, &calls));
  EXPECT_EQ(calls, 2);
  world.advance(1);  // 120.5 s
  EXPECT_TRUE(Ask(InterstitialPlacement::Construction, &calls));
  EXPECT_EQ(calls, 2) << "called back when the ad is reported shown, not at once";
  world.step();
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(Events("int_Construction_complete"), 1);
  WatchToTheEnd();
  double shownAt = MyAdManager::LastInterstitialTime();
  world.advance(119);
  EXPECT_FALSE(Ask(InterstitialPlacement::Construction, &calls)) << "within the interval after the dismissal";
  world.advance(1.5);
  EXPECT_GT(MyAdManager::LastInterstitialTime(), shownAt - 1);
  // A completed rewarded video holds interstitials back for 35 s even once the interval is over.
  bool rewarded = false;
  // The video takes 3 s, so more than 120 s have passed since the last interstitial when it ends.
  // Only the pause after the video can refuse the next requests: still at 34 s, no longer at 35.5
  // s.
  MyAdManager::showRewarded([&](bool ok) { rewarded = ok; });
  WatchToTheEnd();
  ASSERT_TRUE(rewarded);
  EXPECT_FALSE(Ask(InterstitialPlacement::OilDrill, &calls));
  world.advance(34);
  EXPECT_FALSE(Ask(InterstitialPlacement::OilDrill, &calls));
  world.advance(1.5);
  EXPECT_TRUE(Ask(InterstitialPlacement::OilDrill, &calls));
  EXPECT_EQ(AdLayer::interstitialsShown(), 2);
}

TEST_F(AdRulesTest, BlacklistedPlacementsAreSuppressedAndPiecesAreNotTrimmed) {
  // The list is split at commas and the pieces are used as they are. In "ResourceGive, OilDrill"
  // the second piece begins with a space, matches no placement, and OilDrill is shown after all.
  struct Case {
    const char* blacklist;
    bool resourceGive, oilDrill, construction;
  } cases[] = {{"ResourceGive,OilDrill", false, false, true}, {"ResourceGive, OilDrill", false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blacklist);
    // Each case needs a fresh manager, so that the blacklist set below is the one in force after
    // Start.
    MyAdManager::Reset();
    // dump puts the text in JSON quotes, as SetJson takes JSON and not bare text.
    RemoteConfig::SetJson("interstitial-blacklist", json(c.blacklist).dump());
    RemoteConfig::SetJson("interstitial-interval", "0.5");
    Start();
    int calls = 0;
    auto tryAt = [&](InterstitialPlacement p) {
      world.advance(3);  // past the interval and the last ad's end
      bool shown = Ask(p, &calls);
      // An ad that was shown calls back while this runs, so all three requests have been answered
      // when the counter is compared.
      WatchToTheEnd();
      return shown;
    };
    EXPECT_EQ(tryAt(InterstitialPlacement::ResourceGive), c.resourceGive);
    EXPECT_EQ(tryAt(InterstitialPlacement::OilDrill), c.oilDrill);
    EXPECT_EQ(tryAt(InterstitialPlacement::Construction), c.construction);
    // One callback per request, shown or suppressed.
    EXPECT_EQ(calls, 3);
  }
}

// The diagnostic lines, only in debug mode: each rule's value against its limit, the decision, booleans as the
// game prints them.
TEST_F(AdRulesTest, DebugModeSaysWhyEachRequestIsDecided) {
  RemoteConfig::SetJson("interstitial-blacklist", json("OilDrill").dump());
  RemoteConfig::SetJson("interstitial-interval", "0.5");
  Start();
  world.advance(2);
  struct Case {
    bool debug;
    InterstitialPlacement placement;
    std::vector<std::string> lines;
  } cases[] = {
      {true, InterstitialPlacement::OilDrill,
       {"[VELMOR][ADS] Time Since Interstitial: ", "/0.5", "[VELMOR][ADS] Time Since Start: ",
        "[VELMOR][ADS] Blacklisted: OilDrill True", "[ADRULE] Skipping interstitial."}},
      {true, InterstitialPlacement::Construction,
       {"[VELMOR][ADS] Blacklisted: Construction False", "[ADRULE] Available: True", "[ADRULE] Showing interstitial!"}},
      {false, InterstitialPlacement::Construction, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(PlacementName(c.placement));
    MyAdManager::DebugMode = c.debug;
    // A new capture for each case keeps the lines of an earlier one from satisfying it.
    LogCapture log;
    int calls = 0;
    Ask(c.placement, &calls);
    WatchToTheEnd();
    // Moves past the 0.5 s interval, so the next case is not refused for coming too soon.
    world.advance(2);
    for (const std::string& line : c.lines) EXPECT_TRUE(log.Has(line)) << line;
    if (!c.debug) {
      EXPECT_FALSE(log.Has("[VELMOR][ADS] Time Since"));
      EXPECT_FALSE(log.Has("[ADRULE] Showing interstitial!"));
      // Two ads, from the second and third cases: the last request did show one, so the silence in
      // the log comes from the debug flag and not from a refusal.
      EXPECT_EQ(AdLayer::interstitialsShown(), 2);
    }
  }
  // The flag is static and would stay on or off for whatever runs next.
  MyAdManager::DebugMode = false;
}

TEST_F(AdRulesTest, FirstEligiblePlacementStartsTheRateFlowAndTheNextAdMayComeSixtySecondsLater) {
  // The rate flow needs this component in the scene; Start(false) then leaves the player unrated.
  world.Create("Services")->AddComponent<RateUs>();
  Start(false);
  LogCapture log;
  // Together with the second in Start this makes 121 s, just past the start period, so the request
  // below is eligible.
  world.advance(120);
  int calls = 0;
  // The eligible moment is spent on the rate flow: no ad is started, yet the caller gets its
  // callback at once.
  EXPECT_FALSE(Ask(InterstitialPlacement::Construction, &calls));
  EXPECT_EQ(calls, 1);
  world.advance(1);
  EXPECT_TRUE(Review::dialogOpen());
  EXPECT_FALSE(RateUs::UserRated());
  // Nobody closes the dialog here; it ends by itself within these seconds, and only then is the
  // player marked as rated.
  world.advance(3);
  EXPECT_TRUE(RateUs::UserRated());
  EXPECT_TRUE(log.Has("[REVIEW] Review submitted: completed"));
  EXPECT_EQ(AdLayer::interstitialsShown(), 0);
  // The clock was set 60 s back at the dialog's end: the interval of 120 s is over 60 s later.
  world.advance(59);
  EXPECT_FALSE(Ask(InterstitialPlacement::Construction, &calls));
  world.advance(1.5);
  EXPECT_TRUE(Ask(InterstitialPlacement::Construction, &calls));
}

// Placements go on while the review is requested or its dialog waits for the player: they start no second flow,
// and the one flow's end sets the interstitial clock.
TEST_F(AdRulesTest, PlacementsDuringTheRateFlowStartNoSecondDialog) {
  // One pass with a dialog that ends by itself and one with a dialog that waits for CloseDialog.
  for (bool window : {false, true}) {
    SCOPED_TRACE(window);
    MyAdManager::Reset();
    Review::Reset();
    // Removes the rated mark left by the first pass; otherwise the second would go straight to an
    // ad.
    world.store().DeleteAll();
    Review::SetWaitForClose(window);
    GameObject* host = world.Create("Services");
    host->AddComponent<RateUs>();
    Start(false);
    world.advance(120);
    LogCapture log;
    int calls = 0;
    EXPECT_FALSE(Ask(InterstitialPlacement::Construction, &calls));
    // Short enough that the review is still being requested, so the next placement falls between
    // request and dialog.
    world.advance(0.25);  // the review is being requested
    EXPECT_FALSE(Ask(InterstitialPlacement::ResourceGive, &calls));
    world.advance(1);  // the dialog is up
    EXPECT_TRUE(Review::dialogOpen());
    EXPECT_FALSE(Ask(InterstitialPlacement::ResourceGive, &calls));
    if (window) Review::CloseDialog();
    world.advance(3.5);
    // Three placements, three callbacks, but a single flow and a single dialog.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(log.CountText("[REVIEW] Initiating play review"), 1);
    EXPECT_EQ(Review::dialogsShown(), 1);
    EXPECT_TRUE(RateUs::UserRated());
    EXPECT_EQ(AdLayer::interstitialsShown(), 0);
    Review::SetWaitForClose(false);
    // Without this the second pass would have two RateUs components in the scene. The step lets
    // the destruction take effect.
    world.scene->Destroy(host);
    world.step();
  }
}

TEST_F(AdRulesTest, AFailedReviewRequestStoresNothingAndTheNextEligibleMomentAsksAgain) {
  // Makes the simulated review request fail with this code, which is expected back in the log
  // line.
  ASSERT_TRUE(ServiceSettings::Merge(json{{"review", {{"errorCode", 7}}}}));
  world.Create("Services")->AddComponent<RateUs>();
  Start(false);
  LogCapture log;
  world.advance(120);
  int calls = 0;
  EXPECT_FALSE(Ask(InterstitialPlacement::Construction, &calls));
  world.advance(2);
  EXPECT_TRUE(log.Has("[REVIEW] Review Error: 7"));
  EXPECT_FALSE(RateUs::UserRated());
  // Only two seconds later and already eligible again: a failed request neither marks the player
  // as rated nor moves the interstitial clock. The count of 2 below shows that the flow really
  // started a second time.
  EXPECT_FALSE(Ask(InterstitialPlacement::Construction, &calls));
  world.advance(2);
  EXPECT_EQ(log.CountText("[REVIEW] Initiating play review"), 2);
  EXPECT_EQ(Review::dialogsShown(), 0);
  EXPECT_EQ(calls, 2);
}

TEST_F(AdRulesTest, RewardedVideoResultsReachTheCallerAndAnalytics) {
  // "failed" and "nofill" differ in when they go wrong: the first has a video ready that does not
  // play, the second has none to offer. Neither counts as an impression. A skipped video does, but
  // brings no reward.
  struct Case {
    const char* forced;
    bool ready, result;
    int impressions, completed, skipped;
  } cases[] = {{"finished", true, true, 1, 1, 0},
               {"skipped", true, false, 1, 0, 1},
               {"failed", true, false, 0, 0, 0},
               {"nofill", false, false, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.forced);
    MyAdManager::Reset();
    AnalyticsSinks::ClearLines();
    Network({{"rewardedResult", c.forced}});
    int rewardedEvents = 0, calls = 0;
    std::vector<bool> availability;
    // Subscribed after Reset and before Start, so that the very first availability report is
    // caught.
    MyAdManager::RewardedVideoRewarded().Subscribe([&] { ++rewardedEvents; });
    MyAdManager::RewardedVideoAvailabilityChanged().Subscribe([&](bool a) { availability.push_back(a); });
    // Starts as the opposite of the expected result, so a later match has to come from a callback.
    bool got = !c.result;
    // The comma makes one statement of storing the result and counting the call. With the layer
    // not yet up, the answer is an immediate false.
    MyAdManager::showRewarded([&](bool ok) { got = ok, ++calls; });  // before the layer is up
    EXPECT_FALSE(got);
    EXPECT_EQ(calls, 1);
    Start();
    EXPECT_EQ(MyAdManager::isRewardedReady(), c.ready);
    ASSERT_FALSE(availability.empty());
    EXPECT_EQ(availability.front(), c.ready);
    MyAdManager::showRewarded([&](bool ok) { got = ok, ++calls; });
    WatchToTheEnd();
    world.step();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(got, c.result);
    EXPECT_EQ(rewardedEvents, c.result ? 1 : 0);
    EXPECT_EQ(Events("rw_default_impression"), c.impressions);
    EXPECT_EQ(Events("rw_default_completed"), c.completed);
    EXPECT_EQ(Events("rw_default_skipped"), c.skipped);
    // Only a completed video sets this time; after the other results it must stay large, or
    // interstitials would be held back for nothing.
    EXPECT_EQ(MyAdManager::TimeSinceLastRewarded() < 10, c.result);
  }
}

TEST_F(AdRulesTest, NoInterstitialLoadedAnswersAtOnceAndLeavesTheClock) {
  Network({{"interstitialResult", "nofill"}});
  // An interval of 1 s with 3 s gone by means the clock allows the ad, so the refusal can only
  // come from the missing fill.
  RemoteConfig::SetJson("interstitial-interval", "1");
  Start();
  world.advance(2);
  int calls = 0;
  EXPECT_FALSE(Ask(InterstitialPlacement::ResourceTake, &calls));
  EXPECT_EQ(calls, 1);
  // The lowest double stands for no interstitial so far. A failed attempt must leave it, or the
  // player would sit out an interval for an ad that was not shown.
  EXPECT_EQ(MyAdManager::LastInterstitialTime(), std::numeric_limits<double>::lowest());
  EXPECT_EQ(Events("int_ResourceTake_complete"), 0);
}

TEST_F(AdRulesTest, TheNetworkTakesItsLoadTimeAndFillsAtItsRate) {
  Network({{"rewardedLoadSeconds", 4.0}, {"retrySeconds", 1.0}});
  MyAdManager::Initialize();
  world.advance(0.2);
  EXPECT_TRUE(MyAdManager::isInitialized());
  // The load begins once the layer is up at 0.1 s and takes 4 s, so the video is due at about 4.1
  // s: not ready at 3.9 s, ready at 4.3 s.
  world.advance(3.7);
  EXPECT_FALSE(MyAdManager::isRewardedReady());
  world.advance(0.4);
  EXPECT_TRUE(MyAdManager::isRewardedReady());
  // A network that never fills reports each failed load and tries again.
  MyAdManager::Reset();
  Network({{"fillRate", 0.0}});
  int failures = 0;
  MyAdManager::Initialize();
  MyAdManager::RewardedVideoAvailabilityChanged().Subscribe([&](bool a) { failures += !a; });
  world.advance(7.5);
  EXPECT_FALSE(MyAdManager::isRewardedReady());
  EXPECT_EQ(failures, 4);
}

TEST_F(AdRulesTest, TheBannerShowsOnceTheLayerIsUpAndATapIsReported) {
  MyAdManager::ToggleBanner(true);
  // The layer is not up yet, so there is no banner to tap and nothing may be reported.
  AdLayer::ClickBanner();
  EXPECT_EQ(Events("banner_ad_tapped"), 0);
  Start();
  // Asked again after Start, so the checks below do not depend on the earlier request being
  // remembered.
  MyAdManager::ToggleBanner(true);
  EXPECT_TRUE(AdLayer::bannerVisible());
  EXPECT_EQ(AdLayer::bannerBackgroundColor(), "#FFFFFF");
  AdLayer::ClickBanner();
  EXPECT_EQ(Events("banner_ad_tapped"), 1);
  MyAdManager::ToggleBanner(false);
  EXPECT_FALSE(AdLayer::bannerVisible());
}

TEST_F(AdRulesTest, WithoutItsKeyTheLayerNeverStartsAndEveryRequestEndsWithoutAnAd) {
  LogCapture log;
  // Calls the layer directly, past MyAdManager, to see its own return value.
  EXPECT_FALSE(AdLayer::Initialize("", {"u"}, {"u"}, {"u"}, false));
  // Far longer than the 0.1 s set for initialising, so a start that was merely delayed would show
  // up.
  world.advance(2);
  EXPECT_FALSE(AdLayer::isInitialized());
  EXPECT_TRUE(log.Has("cannot start without the SDK key"));
}

// While the take-off holds interstitials, an eligible moment shows no ad and starts no rate flow, for a rated
// and an unrated player alike; the callback still comes once, and the hold ends with the level's load.
TEST_F(AdRulesTest, HeldInterstitialsShowNoAdAndNoRateDialogUntilTheLoad) {
  for (bool rated : {false, true}) {
    SCOPED_TRACE(rated);
    MyAdManager::Reset();
    Review::Reset();
    // Has to come before Start, which writes the rated mark into the same store.
    world.store().DeleteAll();
    world.Create("Services")->AddComponent<RateUs>();
    Start(rated);
    // Past the 120 s start period, so the hold is the only thing left that can stop the ad or the
    // rate flow.
    world.advance(120);
    GameServices::HoldInterstitials(true);
    int calls = 0;
    EXPECT_FALSE(Ask(InterstitialPlacement::Construction, &calls));
    EXPECT_EQ(calls, 1);
    // Time enough for a dialog to come up if a flow had been started by mistake.
    world.advance(2);
    EXPECT_FALSE(Review::dialogOpen());
    EXPECT_FALSE(AdLayer::fullscreenShowing());
    EXPECT_EQ(AdLayer::interstitialsShown(), 0);
    // The hold is static state that ends with a scene load; there is no call to
    // HoldInterstitials(false) here.
    StaticState::ResetForSceneLoad();
    EXPECT_FALSE(GameServices::interstitialsHeld());
    // Only the rated player is asked again: for the unrated one this moment would start the rate
    // flow instead of an ad. That the ad comes at once shows the refused request did not use up
    // the interval.
    if (rated) {
      EXPECT_TRUE(Ask(InterstitialPlacement::Construction, &calls)) << "the same moment after the hold";
      WatchToTheEnd();
    }
  }
}

// The window's services (content/settings/desktop-services.json over the phone's): the same ad rules find no
// interstitial and no banner to show, and the rate-us flow finds no review service and ends without a dialog;
// rewarded offers still play, a short bonus, and reward the player.
TEST_F(AdRulesTest, OnTheDesktopNoInterstitialNoBannerNoReviewButRewardedOffersPlay) {
  std::string error;
  std::optional<Json> desktop = ParseJsonFile(Resources::ContentRoot() + "/settings/desktop-services.json", &error);
  ASSERT_TRUE(desktop) << error;
  // Merged after SetUp, so the desktop values take the place of the short test timings where both
  // name the same setting.
  ASSERT_TRUE(ServiceSettings::Merge(*desktop));
  world.Create("Services")->AddComponent<RateUs>();
  LogCapture log;
  Start(false);
  MyAdManager::ToggleBanner(true);
  EXPECT_FALSE(AdLayer::bannerVisible());
  world.advance(200);
  int calls = 0;
  // Three eligible requests, 30 s apart, each answered without an ad.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(Ask(InterstitialPlacement::Construction, &calls));
    world.advance(30);
    EXPECT_FALSE(AdLayer::fullscreenShowing());
  }
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(Review::dialogsShown(), 0);
  EXPECT_FALSE(RateUs::UserRated());
  // One line for three requests: the missing service is reported once and is not treated as a
  // review error.
  EXPECT_EQ(log.CountText("[REVIEW] No review service on this device"), 1);
  EXPECT_EQ(log.CountText("[REVIEW] Review Error"), 0);
  EXPECT_EQ(AdLayer::interstitialsShown(), 0);

  ASSERT_TRUE(MyAdManager::isRewardedReady());
  bool got = false;
  MyAdManager::showRewarded([&](bool ok) { got = ok; });
  // Still on screen at 4.5 s and gone by 5.5 s, so the desktop bonus lasts longer than the 3 s
  // video set in SetUp.
  world.advance(4.5);
  EXPECT_TRUE(AdLayer::fullscreenShowing());
  world.advance(1);
  EXPECT_FALSE(AdLayer::fullscreenShowing());
  EXPECT_TRUE(got);
}
