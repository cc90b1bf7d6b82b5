// The upgrade pads of the real level with their popups: the player walks onto a pad, the popup opens with a row
// per item (or per hired worker), its buttons buy through the store and the balance, walking off closes it.
#include <gtest/gtest.h>

#include <functional>

#include "core/CurrentGame.h"
#include "core/GameServices.h"
#include "core/Lazy.h"
#include "crews/BarrelEmplyeeManager.h"
#include "crews/HelperUpgradesPopup.h"
#include "factories/Forklift.h"
#include "factories/ForkliftUpgradePopup.h"
#include "framework/base/actors/Player.h"
#include "framework/main/upgrades/UpgradesPopup.h"
#include "platform/resources/Resources.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFocus.h"
#include "player/PlayerOil.h"
#include "support/HandAds.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

using Velmor::Engines::Dravik::Main::UpgradesPopup;
using Velmor::Engines::Dravik::Main::UpgradesPopupItem;
using Velmor::Engines::Dravik::Main::Upgrader;

namespace {

class UpgradePads : public ::testing::Test {
 protected:
  TestWorld world;
  HandAds ads;

  void SetUp() override {
    ads.answer = true;  // videos end at once, watched unless a test says otherwise
    GameServices::InstallAds(&ads);
  }
  void TearDown() override { GameServices::InstallAds(nullptr); }

  // The real level with these constructions paid, half a second after its load.
  void Load(std::initializer_list<const char*> built = {}) {
    for (const char* c : built) world.store().SetInt(std::string("OilShop_") + c + "_interactor_money", 0);
    ASSERT_TRUE(LoadSceneFile(*world.scene, Resources::ContentRoot() + "/scenes/oil.scene.json"));
    world.advance(0.5);
  }
  GameObject* Find(const std::string& path) {
    GameObject* g = world.scene->FindIncludingInactive(path);
    EXPECT_NE(g, nullptr) << path;
    return g;
  }
  // The player stands on `path` (a pad) or somewhere far from every pad.
  void StandOn(const std::string& path) { Put(Find(path)->transform()->position()); }
  void WalkOff() { Put({-18, 0, -87}); }
  void Put(Vec3 at) {
    auto* p = Lazy::player.get();
    ASSERT_NE(p, nullptr);
    p->transform()->setPosition(at);
    world.step(3);
  }
  UpgradesPopupItem* Row(int n) {
    UpgradesPopup* popup = UpgradesPopup::instance.get();
    if (!popup || n >= static_cast<int>(popup->items.size())) return nullptr;
    return popup->items[static_cast<size_t>(n)].get();
  }
  static bool Shown(Component* c) { return c && c->gameObject()->activeInHierarchy(); }
  static GameObject* Part(UpgradesPopupItem* row, const std::string& name) {
    return row ? row->gameObject()->FindChild(name) : nullptr;
  }
};

TEST_F(UpgradePads, ThePlayersPadSellsStepsForMoneyAndRefusesWhatTheBalanceNoLongerCovers) {
  Load();
  StandOn("OilShop/PlayerUpgrades/Pad");
  UpgradesPopup* popup = UpgradesPopup::instance.get();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->gameObject()->name, "Popups/PlayerUpgrades");
  ASSERT_EQ(popup->items.size(), 2u);
  UpgradesPopupItem* speed = Row(0);
  EXPECT_EQ(speed->titleText->text, "Speed");
  EXPECT_EQ(speed->orangeText->text, "200");
  EXPECT_EQ(speed->greenText->text, "100");
  EXPECT_TRUE(speed->buyButton->IsInteractable());  // 400 covers 200

  // Bought: the balance pays, the level is stored, the next step shows and 200 no longer covers 500.
  EXPECT_TRUE(speed->buyButton->Click());
  EXPECT_EQ(CurrentGame::money(), 200);
  EXPECT_EQ(world.store().GetInt("OilShop_PlayerUpgrades_speed_upgrade_level", -1), 1);
  EXPECT_EQ(speed->orangeText->text, "500");
  EXPECT_FALSE(speed->buyButton->IsInteractable());
  Color unaffordable = speed->orangeText->color;
  // Money collected while the popup stands open: the row is refreshed and the button can be pressed.
  CurrentGame::setMoney(600);
  world.step();
  EXPECT_TRUE(speed->buyButton->IsInteractable());
  EXPECT_NE(speed->orangeText->color, unaffordable) << "an unaffordable price reads differently";

  // A click acting on the balance of the last refresh: spent elsewhere meanwhile, it buys nothing.
  CurrentGame::setMoney(100);
  EXPECT_TRUE(speed->buyButton->Click());
  EXPECT_EQ(CurrentGame::money(), 100);
  EXPECT_EQ(world.store().GetInt("OilShop_PlayerUpgrades_speed_upgrade_level", -1), 1);
  EXPECT_FALSE(speed->buyButton->IsInteractable());
}

TEST_F(UpgradePads, RowsShowMaxFreeAndNoGreenButtonByTheStepOnOffer) {
  world.store().SetInt("OilShop_PlayerUpgrades_capacity_upgrade_level", 3);
  Load();
  // A free step: the player's first speed step made free for this test.
  auto* upgrader = Find("OilShop/PlayerUpgrades")->GetComponent<Upgrader>();
  upgrader->upgrades[0].infos[0].price = 0;
  StandOn("OilShop/PlayerUpgrades/Pad");

  UpgradesPopupItem* speed = Row(0);
  UpgradesPopupItem* capacity = Row(1);
  ASSERT_TRUE(speed && capacity);
  EXPECT_TRUE(Part(speed, "FreeButton")->activeSelf());
  EXPECT_FALSE(Part(speed, "OrangeButton")->activeSelf());
  auto* free = Part(speed, "FreeButton")->GetComponent<Button>();
  EXPECT_TRUE(free->Click());
  EXPECT_EQ(CurrentGame::money(), 400);
  EXPECT_EQ(world.store().GetInt("OilShop_PlayerUpgrades_speed_upgrade_level", -1), 1);
  EXPECT_FALSE(Part(speed, "FreeButton")->activeSelf());
  EXPECT_TRUE(Part(speed, "OrangeButton")->activeSelf());

  // At its last level: MAX, no info title, no buttons.
  EXPECT_TRUE(Part(capacity, "Max")->activeSelf());
  EXPECT_FALSE(Part(capacity, "OrangeButton")->activeSelf());
  EXPECT_FALSE(Part(capacity, "GreenButton")->activeSelf());
  EXPECT_EQ(capacity->infoTitleText->text, "");

  // The garage's items have no rewarded option (-1): no green button on any row. (Its pad opens with the garage.)
  WalkOff();
  world.advance(0.5);
  EXPECT_FALSE(Find("OilShop/DrillerUpgrades/Pad")->activeSelf());
  Find("OilShop/DrillerUpgrades/Pad")->SetActive(true);
  StandOn("OilShop/DrillerUpgrades/Pad");
  ASSERT_NE(UpgradesPopup::instance.get(), nullptr);
  EXPECT_EQ(UpgradesPopup::instance->gameObject()->name, "Popups/GarageUpgrades");
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(Part(Row(i), "OrangeButton")->activeSelf());
    EXPECT_FALSE(Part(Row(i), "GreenButton")->activeSelf());
  }
}

TEST_F(UpgradePads, LeavingAndComingBackDuringTheSlideOutOpensNothing) {
  Load();
  StandOn("OilShop/PlayerUpgrades/Pad");
  Ref<UpgradesPopup> first = UpgradesPopup::instance;
  ASSERT_TRUE(first);
  WalkOff();
  StandOn("OilShop/PlayerUpgrades/Pad");  // 0.1 s into the 0.3 s slide-out
  world.advance(0.4);
  EXPECT_FALSE(first) << "the popup is gone after its slide-out";
  EXPECT_FALSE(UpgradesPopup::instance) << "the second entry came while the first popup was closing";
  WalkOff();
  StandOn("OilShop/PlayerUpgrades/Pad");
  EXPECT_TRUE(UpgradesPopup::instance) << "a visit after the slide-out opens it again";
}

TEST_F(UpgradePads, TheCrewsPopupHasARowPerHiredWorkerAndItsGreenButtonWaitsForAVideo) {
  Load();
  Find("OilShop/BarrelCrewUpgrades/Pad")->SetActive(true);
  StandOn("OilShop/BarrelCrewUpgrades/Pad");
  auto* popup = dynamic_cast<HelperUpgradesPopup*>(UpgradesPopup::instance.get());
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->items.empty());
  EXPECT_TRUE(popup->youHaveNoHelpers->activeSelf());
  WalkOff();
  world.advance(0.5);

  auto* crew = Find("OilShop/BarrelCrew")->GetComponent<BarrelEmplyeeManager>();
  crew->ChangeActorCount(2);
  world.advance(0.5);
  CurrentGame::setMoney(1000);
  StandOn("OilShop/BarrelCrewUpgrades/Pad");
  popup = dynamic_cast<HelperUpgradesPopup*>(UpgradesPopup::instance.get());
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->items.size(), 2u);
  EXPECT_FALSE(popup->youHaveNoHelpers->activeSelf());
  UpgradesPopupItem* worker = Row(0);
  EXPECT_EQ(worker->titleText->text, "Worker 1");
  // No video ready: the green button waits, asking once a second.
  EXPECT_FALSE(worker->rewardedBuyButton->IsInteractable());
  world.advance(1.5);
  EXPECT_FALSE(worker->rewardedBuyButton->IsInteractable());
  ads.ready = true;
  world.advance(1.1);
  ASSERT_TRUE(worker->rewardedBuyButton->IsInteractable());

  // A skipped video changes nothing; a watched one buys the step for its rewarded price.
  ads.answer = false;
  EXPECT_TRUE(worker->rewardedBuyButton->Click());
  EXPECT_EQ(CurrentGame::money(), 1000);
  EXPECT_EQ(world.store().GetInt("OilShop_BarrelCrewUpgrades_employee_1_upgrade_level", 0), 0);
  ads.answer = true;
  EXPECT_TRUE(worker->rewardedBuyButton->Click());
  EXPECT_EQ(ads.shown, 2);
  EXPECT_EQ(CurrentGame::money(), 850);
  EXPECT_EQ(world.store().GetInt("OilShop_BarrelCrewUpgrades_employee_1_upgrade_level", 0), 1);
  auto* helperRow = dynamic_cast<HelperUpgradesPopupItem*>(worker);
  ASSERT_NE(helperRow, nullptr);
  EXPECT_TRUE(helperRow->stars[0]->gameObject()->activeSelf());
  EXPECT_FALSE(helperRow->stars[1]->gameObject()->activeSelf());
}

// One attendant hired and the next candidate waiting at the hiring zone: both stand in the attendants' queue,
// but only the hired one has a row.
TEST_F(UpgradePads, TheAttendantsPopupCountsHiredAttendantsNotTheWaitingCandidate) {
  world.store().SetInt("OilShop_PumperHireZone_currentDefIndex", 1);
  Load({"BarrelStorage", "DropShelf", "RoboticArm", "OutputMachine_1", "ForkliftPad", "Pump_2"});
  world.advance(1);
  ASSERT_TRUE(Find("OilShop/PumperUpgrades/Pad")->activeInHierarchy()) << "the pad opens with pump 2";
  StandOn("OilShop/PumperUpgrades/Pad");
  ASSERT_TRUE(UpgradesPopup::instance);
  ASSERT_EQ(UpgradesPopup::instance->items.size(), 1u);
  EXPECT_EQ(Row(0)->titleText->text, "Attendant 1");
}

TEST_F(UpgradePads, MoreWorkersThanItemsShowTheRowsThatHaveItemsWithAWarning) {
  Load();
  auto* upgrader = Find("OilShop/BarrelCrewUpgrades")->GetComponent<Upgrader>();
  upgrader->upgrades.resize(1);
  Find("OilShop/BarrelCrew")->GetComponent<BarrelEmplyeeManager>()->ChangeActorCount(2);
  Find("OilShop/BarrelCrewUpgrades/Pad")->SetActive(true);
  world.advance(0.5);
  LogCapture log;
  StandOn("OilShop/BarrelCrewUpgrades/Pad");
  ASSERT_TRUE(UpgradesPopup::instance);
  EXPECT_EQ(UpgradesPopup::instance->items.size(), 1u);
  EXPECT_EQ(log.CountText("2 workers but 1 upgrade items"), 1);
}

TEST_F(UpgradePads, TheForkliftsPopupShowsBothLevelsThenTheMaxStateAndTurnsTheJoystickOnAtClose) {
  Load({"BarrelStorage", "DropShelf", "RoboticArm", "OutputMachine_1", "ForkliftPad"});
  StandOn("OilShop/ForkliftPad/ForkliftPad/UpgradePad");
  ForkliftUpgradePopup* popup = ForkliftUpgradePopup::instance.get();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->currentLevelText->text, "Level 1");
  EXPECT_EQ(popup->upgradeLevelText->text, "Level 2");
  EXPECT_EQ(popup->buyText->text, "1200");
  EXPECT_EQ(popup->rewardText->text, "600");
  EXPECT_FALSE(popup->buyButton->IsInteractable()) << "400 does not cover 1200";
  EXPECT_FALSE(Shown(popup->maxButton.get()));

  CurrentGame::setMoney(5000);
  popup->Refresh();
  ASSERT_TRUE(popup->buyButton->Click());
  EXPECT_EQ(CurrentGame::money(), 3800);
  EXPECT_EQ(Forklift::level(), 1);
  EXPECT_EQ(popup->currentLevelText->text, "Level 2");
  EXPECT_EQ(popup->upgradeLevelText->text, "Level 3");
  // A stale click: the balance spent meanwhile, the click refuses.
  CurrentGame::setMoney(100);
  EXPECT_TRUE(popup->buyButton->Click());
  EXPECT_EQ(CurrentGame::money(), 100);
  EXPECT_EQ(Forklift::level(), 1);

  CurrentGame::setMoney(5000);
  popup->Refresh();
  ASSERT_TRUE(popup->buyButton->Click());
  EXPECT_EQ(Forklift::level(), 2);
  EXPECT_EQ(popup->currentLevelText->text, "Level 3");
  EXPECT_EQ(popup->upgradeLevelText->text, "Level 3");
  EXPECT_TRUE(Shown(popup->maxButton.get()));
  EXPECT_FALSE(Shown(popup->buyButton.get()));
  EXPECT_FALSE(Shown(popup->rewardButton.get()));
  EXPECT_FALSE(Shown(popup->currentImage.get()));
  EXPECT_TRUE(Shown(popup->upgradeImage.get()));

  Lazy::playerOil->DisableJoystick();
  WalkOff();
  EXPECT_TRUE(Lazy::playerOil->isJoystickEnabled) << "closing switches the joystick on";
  world.advance(0.5);
  EXPECT_FALSE(ForkliftUpgradePopup::instance);
}

TEST_F(UpgradePads, FocusKeysMoveBetweenTheOpenPopupsButtonsAndConfirmBuys) {
  Load();
  CurrentGame::setMoney(1000);
  StandOn("OilShop/PlayerUpgrades/Pad");
  ASSERT_TRUE(UpgradesPopup::instance);
  EXPECT_EQ(UiFocus::Focused(*world.scene), nullptr) << "nothing is focused before a focus key";
  EXPECT_FALSE(UiFocus::Confirm(*world.scene));
  // Speed: orange and green (the green waits for a video), capacity the same: the two orange buttons.
  std::vector<Button*> candidates = UiFocus::Candidates(*world.scene);
  ASSERT_EQ(candidates.size(), 2u);
  ASSERT_TRUE(UiFocus::Move(*world.scene, 1));
  ASSERT_TRUE(UiFocus::Move(*world.scene, 1));
  EXPECT_EQ(UiFocus::Focused(*world.scene), Row(1)->buyButton.get());
  ASSERT_TRUE(UiFocus::Move(*world.scene, 1));
  EXPECT_EQ(UiFocus::Focused(*world.scene), Row(0)->buyButton.get()) << "the focus wraps round";
  EXPECT_TRUE(UiFocus::Confirm(*world.scene));
  EXPECT_EQ(CurrentGame::money(), 800);
  EXPECT_EQ(world.store().GetInt("OilShop_PlayerUpgrades_speed_upgrade_level", -1), 1);
}

}  // namespace
