#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/CurrentGame.h"
#include "core/GameServices.h"
#include "platform/physics/Colliders.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "services/RewardVideoButton.h"
#include "services/TreasureChest.h"
#include "support/GameWorld.h"
#include "support/HandAds.h"

namespace {

// The oil player, a chest on the quay and the real pop-up template of the level.
class Chest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameServices::InstallAds(&ads);
    player = &world.MakeOilPlayer({.body = true});
    player->root->transform()->setPosition({0, 0, -5});
    chest = world.Create("TreasureChest");
    auto* box = chest->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {1.8f, 1.2f, 1.6f};
    chest->AddComponent<TreasureChest>();
    world.step();
  }
  void TearDown() override { GameServices::InstallAds(nullptr); }

  TreasureChestUI* Open() {
    TreasureChestUI* ui = TreasureChestUI::Show(chest->GetComponent<TreasureChest>()->moneyAmount(), chest);
    EXPECT_NE(ui, nullptr);
    popup = ui ? ui->gameObject() : nullptr;
    return ui;
  }
  Button* ButtonAt(const char* path) {
    Transform* t = popup ? popup->transform()->Find(path) : nullptr;
    return t ? t->gameObject()->GetComponent<Button>() : nullptr;
  }
  bool popupOpen() { return world.scene->FindObjectOfType<TreasureChestUI>() != nullptr; }

  HandAds ads;
  GameWorld world;
  OilPlayer* player = nullptr;
  GameObject* chest = nullptr;
  GameObject* popup = nullptr;
};

// Walking into the chest opens the pop-up once: the player stops, the attempt is counted, "no thanks" shows
// after 1.5 s. Declining closes it without reward; the player walks again and the chest shrinks to nothing.
TEST_F(Chest, WalkingInOpensThePopupOnceAndDecliningAfterOneAndAHalfSecondsGivesNothing) {
  ASSERT_TRUE(world.Enter(player->root, chest->transform()->position(), [&] { return popupOpen(); }));
  popup = world.scene->FindObjectOfType<TreasureChestUI>()->gameObject();
  EXPECT_EQ(popup->name, "TreasureChestUI");
  EXPECT_FALSE(chest->GetComponent<BoxCollider>()->enabled());
  EXPECT_FALSE(player->player->isJoystickEnabled);
  EXPECT_EQ(TreasureChestUI::TotalTreasureChestAttempts(), 1);
  EXPECT_EQ(popup->GetComponent<TreasureChestUI>()->rewardAmountText->text, "1000");

  Transform* noThanks = popup->GetComponent<TreasureChestUI>()->noThanksButton->transform();
  world.advance(1.4);
  EXPECT_FLOAT_EQ(noThanks->localScale().x, 0);
  world.advance(0.6);
  EXPECT_NEAR(noThanks->localScale().x, 1, 1e-4);

  const int before = CurrentGame::money();
  ASSERT_TRUE(ButtonAt("Inside/NoThanks")->Click());
  EXPECT_TRUE(player->player->isJoystickEnabled);
  world.advance(1);
  EXPECT_FALSE(popupOpen());
  EXPECT_EQ(CurrentGame::money(), before);
  EXPECT_EQ(TreasureChestUI::TotalTreasureChestRewards(), 0);
  EXPECT_EQ(TreasureChestUI::TotalTreasureChestAttempts(), 1);
  EXPECT_FLOAT_EQ(chest->transform()->localScale().x, 0);
  // Shrunk and with its collider off, the chest offers nothing again.
  world.WalkTo(player->root, {0, 0, -5});
  world.WalkTo(player->root, chest->transform()->position());
  world.step(5);
  EXPECT_FALSE(popupOpen());
  EXPECT_EQ(TreasureChestUI::TotalTreasureChestAttempts(), 1);
}

// The video's answer: watched to the end pays the chest's amount once, skipped pays nothing; either way the
// pop-up closed when the video started. The answer may come after the pop-up is gone, and after the ship has
// taken the chest away while the pop-up was open: the pop-up closes without touching it.
struct VideoCase {
  bool watched;
  bool chestGone;  // destroyed while the pop-up is open
  int paid;
};

class ChestVideo : public Chest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(ChestVideo, AWatchedVideoPaysOnceASkippedOneNothing) {
  const VideoCase c = GetParam();
  ads.ready = true;
  const int before = CurrentGame::money();
  Open();
  world.step();
  if (c.chestGone) {
    Destroy(chest);
    world.step();
  }
  Button* watch = ButtonAt("Inside/Watch");
  ASSERT_NE(watch, nullptr);
  ASSERT_TRUE(watch->Click());
  EXPECT_EQ(ads.shown, 1);
  world.advance(1.5);  // the video plays on; the pop-up has closed meanwhile
  EXPECT_FALSE(popupOpen());
  EXPECT_EQ(CurrentGame::money(), before);
  ads.Answer(c.watched);
  ads.Answer(c.watched);  // a second answer from a faulty network pays nothing more
  world.step();
  EXPECT_EQ(CurrentGame::money(), before + c.paid);
  EXPECT_EQ(TreasureChestUI::TotalTreasureChestRewards(), c.paid ? 1 : 0);
  EXPECT_TRUE(player->player->isJoystickEnabled);
}

INSTANTIATE_TEST_SUITE_P(Answers, ChestVideo,
                         ::testing::Values(VideoCase{true, false, 1000}, VideoCase{false, false, 0},
                                           VideoCase{true, true, 1000}, VideoCase{false, true, 0}));

// A rewarded button is greyed while no video is ready and takes clicks within 1 s of real time after one is,
// even at a tenth of the game's speed; switched off, it is left clickable; restartAll greys it again.
TEST(RewardButton, GreyedUntilAVideoIsReadyThenActiveWithinARealSecondEvenInSlowMotion) {
  HandAds ads;
  GameServices::InstallAds(&ads);
  GameWorld world;
  GameObject* g = world.Create("Watch");
  Button* button = g->AddComponent<Button>();
  auto* reward = g->AddComponent<RewardVideoButton>();
  Time::setTimeScale(0.1f);
  world.step();
  EXPECT_FALSE(button->interactable);
  world.advance(3);
  EXPECT_FALSE(button->interactable);

  ads.ready = true;
  double waited = 0;
  while (!button->interactable && waited < 3) {
    world.step();
    waited += TestWorld::kFrame;
  }
  EXPECT_TRUE(button->interactable);
  EXPECT_LE(waited, 1.0 + 2 * TestWorld::kFrame);

  ads.ready = false;
  RewardVideoButton::restartAll();
  EXPECT_FALSE(button->interactable);
  reward->setEnabled(false);
  EXPECT_TRUE(button->interactable);
  world.advance(2);
  EXPECT_TRUE(button->interactable);
  Time::setTimeScale(1);
  GameServices::InstallAds(nullptr);
}

}  // namespace
