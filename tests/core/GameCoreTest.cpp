#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <fstream>

#include "core/CurrentGame.h"
#include "core/DebugKeys.h"
#include "core/GameManager.h"
#include "core/Lazy.h"
#include "core/MainHud.h"
#include "platform/camera/Camera.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/AdLayer.h"
#include "platform/services/AnalyticsSinks.h"
#include "services/MyAdManager.h"
#include "support/TestWorld.h"

TEST(MainHud, MoneyTextFormat) {
  struct Case {
    int value;
    const char* text;
  } cases[] = {{999, "999"},       {0, "0"},           {-5, "-5"},       {1000, "1.0K"},       {1234, "1.2K"},
               {12345, "12.3K"},   {2000000, "2000.0K"}, {1049, "1.0K"}, {1051, "1.1K"}};
  for (auto& c : cases) EXPECT_EQ(MainHud::FormatMoney(c.value), c.text) << c.value;
}

class GameManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MyAdManager::Reset();
    AnalyticsSinks::ClearLines();
    GameObject* hudObj = world.Create("HUD");
    GameObject* textObj = world.Create("Money", hudObj);
    text = textObj->AddComponent<Text>();
    hud = hudObj->AddComponent<MainHud>();
    hud->moneyText = text;
    gm = world.Create("GameManager")->AddComponent<GameManager>();
  }
  int playTimeEvents() {
    int n = 0;
    for (auto& l : AnalyticsSinks::Lines()) n += l.find("\"PlayTime\"") != std::string::npos && l.find("publisher") != std::string::npos;
    return n;
  }
  TestWorld world;
  Text* text = nullptr;
  MainHud* hud = nullptr;
  GameManager* gm = nullptr;
};

TEST_F(GameManagerTest, MoneyReadsAndWritesTheStoreAndTheHud) {
  world.step();
  EXPECT_EQ(text->text, "400");
  EXPECT_FALSE(world.store().HasKey("money"));  // the default is not written
  CurrentGame::setMoney(1234);
  EXPECT_EQ(world.store().GetInt("money"), 1234);
  // The counter counts up to the new balance in half a second, frame-rate independent.
  EXPECT_EQ(text->text, "400");
  world.advance(0.25f);
  EXPECT_NEAR(hud->shownMoney, 817, 20);
  world.advance(0.3f);
  EXPECT_EQ(text->text, "1.2K");
  CurrentGame::setMoney(1000);
  world.step(15, 1.0f / 30);
  EXPECT_EQ(hud->shownMoney, 1000);  // and down, at 30 frames a second as well
  world.store().SetInt("money", 50);  // no cached copy anywhere
  EXPECT_EQ(CurrentGame::money(), 50);
  // The debug key acts only when the run asked for it (--debug-keys).
  Input::TapKey(KeyCode::Space);
  world.step();
  EXPECT_EQ(CurrentGame::money(), 50);
  {
    DebugKeys::Scope on;
    Input::TapKey(KeyCode::Space);
    world.step();
  }
  EXPECT_EQ(CurrentGame::money(), 1050);
}

TEST_F(GameManagerTest, ALongHitchCountsOneMinuteAndTheNextFollowsOnTheNextFrame) {
  world.step();
  world.step(1, 150.0f);
  EXPECT_EQ(GameManager::SessionMinutes(), 1);
  world.step();
  EXPECT_EQ(GameManager::SessionMinutes(), 2);
  world.step();
  EXPECT_EQ(GameManager::SessionMinutes(), 2);  // 30 s left in the timer
  EXPECT_NEAR(gm->sessionTimer(), 30.0f + 3 * TestWorld::kFrame, 1e-3f);  // 150 s + three frames - 120 s
  EXPECT_EQ(playTimeEvents(), 2);
}

TEST_F(GameManagerTest, MinutesAreRealTimeAndStopWhileUnfocusedOrPaused) {
  world.step();
  Time::setTimeScale(0.25f);
  world.advance(30);
  EXPECT_NEAR(gm->sessionTimer(), 30.0f, 0.05f);  // unaffected by the time scale
  world.scene->SendApplicationPause(true);
  EXPECT_FLOAT_EQ(world.store().GetFloat("session-carry-seconds"), gm->sessionTimer());
  world.advance(600);
  EXPECT_EQ(GameManager::SessionMinutes(), 0);
  world.scene->SendApplicationPause(false);
  world.scene->SendApplicationFocus(false);
  world.advance(600);
  EXPECT_EQ(GameManager::SessionMinutes(), 0);
  world.scene->SendApplicationFocus(true);
  world.advance(30);
  EXPECT_EQ(GameManager::SessionMinutes(), 1);
}

TEST_F(GameManagerTest, RegistersItselfAndShowsTheBannerOnceAdsAreReady) {
  EXPECT_EQ(Lazy::gameManager.get(), gm);
  EXPECT_EQ(Lazy::mainHud.get(), hud);
  EXPECT_EQ(Time::targetFrameRate(), 60);
  EXPECT_FALSE(AdLayer::bannerVisible());
  world.step();
  EXPECT_FALSE(MyAdManager::isInitialized());  // the network takes a moment to start
  world.advance(0.5);
  EXPECT_TRUE(MyAdManager::isInitialized());
  EXPECT_TRUE(AdLayer::bannerVisible());
}

TEST_F(GameManagerTest, WarningPopsUpHoldsAndShrinksAndANewOneShowsAgainMidShrink) {
  GameObject* w = world.Create("Warning");
  Text* label = w->AddComponent<Text>();
  w->transform()->setLocalScale({0, 0, 0});
  gm->warningText = label;
  world.step();
  gm->StartCoroutine(gm->Warning("OIL LOW"));
  EXPECT_EQ(label->text, "OIL LOW");
  world.advance(1.4);  // grown in 0.4 s, shown until 1.5 s
  EXPECT_EQ(w->transform()->localScale(), (Vec3{1, 1, 1}));
  world.advance(0.4);  // shrinking since 1.5 s (in-back: past its first swell above 1)
  EXPECT_LT(w->transform()->localScale().x, 0.9f);
  gm->StartCoroutine(gm->Warning("VIP SHIP ARRIVED"));  // grows again from where it stood
  EXPECT_EQ(label->text, "VIP SHIP ARRIVED");
  world.advance(1.0);
  EXPECT_EQ(w->transform()->localScale(), (Vec3{1, 1, 1}));
  world.advance(1.0);  // the second one shrank from 1.5 s to 1.9 s after it started
  EXPECT_EQ(w->transform()->localScale(), (Vec3{0, 0, 0}));
}

// The level lists the game manager before the camera, so the camera is not switched on yet when the game
// manager is created.
TEST(GameManagerStart, FindsTheMainCameraThatComesLaterInTheLevel) {
  MyAdManager::Reset();
  Lazy::Reset();
  TestWorld world;
  std::string path = ::testing::TempDir() + "game_manager_camera.scene.json";
  std::ofstream(path) << R"({ "objects": [
    { "name": "GameManager", "components": [ { "type": "GameManager" } ] },
    { "name": "Side Camera", "components": [ { "type": "Camera" } ] },
    { "name": "Main Camera", "tag": "MainCamera", "components": [ { "type": "Camera" } ] } ] })";
  ASSERT_TRUE(LoadSceneFile(*world.scene, path));
  GameObject* cam = world.scene->Find("Main Camera");
  ASSERT_NE(cam, nullptr);
  EXPECT_NE(Lazy::gameManager.get(), nullptr);
  EXPECT_EQ(Lazy::mainCameraTransform.get(), cam->transform());
}

// After a reload the new level's game manager asks the ad layer again; the SDK is up already and answers on
// the next frame, so the banner comes back and the static references point into the new level.
TEST(GameManagerStart, AReloadedLevelFindsTheAdsReadyAndItsOwnReferences) {
  TestWorld world;
  std::string path = ::testing::TempDir() + "game_manager_reload.scene.json";
  std::ofstream(path) << R"({ "objects": [
    { "name": "GameManager", "components": [ { "type": "GameManager" } ] },
    { "name": "Main Camera", "tag": "MainCamera", "components": [ { "type": "Camera" } ] } ] })";
  ASSERT_TRUE(SceneManager::LoadNow(*world.scene, path));
  world.advance(0.6);  // the ad layer answers once its start-up time (0.5 s) is over
  ASSERT_TRUE(MyAdManager::isInitialized());
  AdLayer::HideBanner();
  SceneManager::Reload();
  world.step(2);
  EXPECT_TRUE(MyAdManager::isInitialized());
  EXPECT_TRUE(AdLayer::bannerVisible());
  ASSERT_NE(Lazy::gameManager.get(), nullptr);
  EXPECT_EQ(Lazy::gameManager->gameObject(), world.scene->Find("GameManager"));
  EXPECT_EQ(Lazy::mainCameraTransform.get(), world.scene->Find("Main Camera")->transform());
}

TEST(GameManagerStart, StoredCarrySecondsSeedTheTimerAndDamagedOnesCountFromZero) {
  struct Case {
    float stored;
    float timer;      // right after creation
    int minutesIn60;  // minutes counted in the next 60 s
    bool warned;
  } cases[] = {{42.5f, 42.5f, 1, false},
               {60.0f, 60.0f, 2, false},  // a whole minute left: counted on the first frame, then one more
               {90.0f, 0, 1, true},       // more than play leaves: a damaged save, like 3e38 below
               {3e38f, 0, 1, true},
               {NAN, 0, 1, true},
               {INFINITY, 0, 1, true},
               {-3.0f, 0, 1, true}};
  for (const Case& c : cases) {
    MyAdManager::Reset();
    TestWorld world;
    world.store().SetFloat("session-carry-seconds", c.stored);
    world.store().SetInt("money", 7);
    int warnings = 0;
    int id = Log::AddListener(
        [&](LogLevel, const std::string& l) { warnings += l.find("session-carry-seconds") != std::string::npos; });
    auto* gm = world.Create("GameManager")->AddComponent<GameManager>();
    Log::RemoveListener(id);
    EXPECT_FLOAT_EQ(gm->sessionTimer(), c.timer) << c.stored;
    EXPECT_EQ(warnings > 0, c.warned) << c.stored;
    world.advance(60);
    EXPECT_EQ(GameManager::SessionMinutes(), c.minutesIn60) << c.stored;
    EXPECT_EQ(CurrentGame::money(), 7) << c.stored;  // nothing else is touched
  }
}

// Values a damaged or very old save may hold: counting on from them never overflows (the sanitizer build aborts
// on an overflow), and a negative balance or counter reads as its default with a warning.
TEST(GameManagerStart, StoredCountersAndMoneyStayInRange) {
  constexpr int kMax = std::numeric_limits<int>::max();
  struct Case {
    const char* key;
    int stored;
    int moneyAfter;    // after a minute of play and one press of the money key
    int minutesAfter;
    const char* warning;  // part of the warning logged, or null
  } cases[] = {
      {"session-minutes", kMax, 1400, kMax, nullptr},
      {"money", kMax - 10, kMax, 1, nullptr},
      {"money", -5, 1400, 1, "\"money\" holds -5; 400 is used"},
      {"session-minutes", -3, 1400, 1, "\"session-minutes\" holds -3; 0 is used"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
    MyAdManager::Reset();
    TestWorld world;
    world.store().SetInt(c.key, c.stored);
    world.Create("GameManager")->AddComponent<GameManager>();
    int warnings = 0;
    int id = Log::AddListener([&](LogLevel, const std::string& l) {
      warnings += c.warning && l.find(c.warning) != std::string::npos;
    });
    world.advance(60);
    DebugKeys::Scope debugKeys;
    Input::TapKey(KeyCode::Space);
    world.step();
    Log::RemoveListener(id);
    EXPECT_EQ(CurrentGame::money(), c.moneyAfter);
    EXPECT_EQ(GameManager::SessionMinutes(), c.minutesAfter);
    if (c.warning) EXPECT_EQ(warnings, 1) << "said once, although read every frame";
  }
}
