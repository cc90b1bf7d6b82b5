#include <gtest/gtest.h>

#include "core/CurrentGame.h"
#include "core/GameManager.h"
#include "core/Lazy.h"
#include "core/MainHud.h"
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
  EXPECT_EQ(text->text, "1.2K");
  world.store().SetInt("money", 50);  // no cached copy anywhere
  EXPECT_EQ(CurrentGame::money(), 50);
  Input::TapKey(KeyCode::Space);
  world.step();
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
  EXPECT_TRUE(MyAdManager::isInitialized());
  EXPECT_TRUE(AdLayer::bannerVisible());
}
