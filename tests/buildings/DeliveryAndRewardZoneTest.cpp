// Build zones paid in products and by a rewarded video: products taken one of each kind per interval while the
// player stands still, money drained beside them, the panel's rows, the stored amounts and what a damaged
// save puts right; the rewarded zone's ring, its video and its restart.
#include <gtest/gtest.h>

#include "core/CurrentGame.h"
#include "core/GameManager.h"
#include "core/GameServices.h"
#include "framework/main/buildings/Activators.h"
#include "framework/main/buildings/ConstructorProductInteractor.h"
#include "framework/main/buildings/ConstructorRewardInteractor.h"
#include "framework/main/buildings/ConstructorUI.h"
#include "support/GameWorld.h"
#include "support/HandAds.h"
#include "support/LogCapture.h"

using Velmor::Engines::Dravik::Main::Constructor;
using Velmor::Engines::Dravik::Main::ConstructorItemUI;
using Velmor::Engines::Dravik::Main::ConstructorProductInteractor;
using Velmor::Engines::Dravik::Main::ConstructorRewardInteractor;
using Velmor::Engines::Dravik::Main::EventActivator;
using Velmor::Engines::Dravik::Main::Shop;

namespace {

class BuildZoneKinds : public ::testing::Test {
 protected:
  // Ads are installed before a test creates any zone, and they start out ready so that a full ring
  // can get its video. The barrel has an icon and the tire has none, which is why a tire row reads
  // ":1".
  BuildZoneKinds() {
    GameServices::InstallAds(&ads);
    ads.ready = true;
    barrel = world.Kind("EmptyBarrel", 0);
    barrel->icon = Sprite{"barrel"};
    tire = world.Kind("Tire", 0);
  }
  // Takes the ads out of the global services while `ads` still exists. Members are destroyed after
  // this body, so the services are not left pointing at a dead object.
  ~BuildZoneKinds() override { GameServices::InstallAds(nullptr); }

  // Pointers into the current scene, valid until Restart(). `carried` stays null when the site is
  // made without a stack, so Carry() needs a site that has one.
  struct Site {
    Shop* shop = nullptr;
    Constructor* a = nullptr;
    Constructor* next = nullptr;
    GameObject* zoneObject = nullptr;
    GameObject* player = nullptr;
    Velmor::Engines::Dravik::Base::ProductContainerBase* carried = nullptr;
  };

  // Constructor A at the origin with a 2 x 2 zone made by `addZone`; "Next" depends on A; the player (with a
  // carried stack of 10 unless `carries` is false) waits 10 m away.
  template <class AddZone>
  Site MakeSite(AddZone addZone, bool carries = true) {
    // Puts the whole site together before Init, then runs one frame in which the zone loads its
    // saved state. A test can therefore check rows, amounts or a build at load as soon as this
    // returns.
    Site s;
    s.shop = world.MakeShop("Shop");
    s.a = world.MakeConstructor(s.shop->gameObject(), "A");
    s.a->gameObject()->AddComponent<EventActivator>();
    // Next has no zone of its own and serves as a witness: it becomes active when A is built. It
    // stands 20 m away, clear of the zone and of the player's waiting place.
    s.next = world.MakeConstructor(s.shop->gameObject(), "Next", {s.a}, {20, 0, 0});
    s.zoneObject = world.Create("Zone", s.a->gameObject());
    auto* box = s.zoneObject->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {2, 1, 2};
    addZone(s.zoneObject);
    if (carries) {
      s.carried = world.MakeCarrier("Player", {10, 0, 10}, 10);
      s.player = s.carried->gameObject();
    } else {
      s.player = world.PlayerBody("Player", {10, 0, 10});
    }
    s.shop->Init(nullptr, "Shop", false);
    world.step();
    return s;
  }

  // A delivery zone asking for `barrels` empty barrels (and `tires` tires when above 0) and `money`.
  Site Delivery(int barrels, int money, int tires = 0, bool carries = true) {
    return MakeSite(
        [&](GameObject* g) {
          auto* z = g->AddComponent<ConstructorProductInteractor>();
          z->isPermanent = true;
          z->moneyAmount = money;
          // Money is taken every 0.1 s and products every 0.5 s. The waiting times in the tests
          // are worked out from these two intervals.
          z->tickDuration = 0.1f;
          z->productTickDuration = 0.5f;
          // Barrels are always entry 0 and tires, if asked for, entry 1. The tests and the stored
          // lists address the requirements by this position.
          z->requirements.items.push_back({barrel, barrels});
          if (tires > 0) z->requirements.items.push_back({tire, tires});
          z->uiContents = world.Create("Rows", g)->transform();
          z->constructorItemUIPrefab = TemplateRef{"", RowTemplate()};
          z->moneySprite = Sprite{"money"};
        },
        carries);
  }
  Site Rewarded() {
    return MakeSite([&](GameObject* g) {
      auto* z = g->AddComponent<ConstructorRewardInteractor>();
      z->isPermanent = true;
      // The ring needs 1 s to fill after a wait of 0.2 s, so it is full 1.2 s after the player
      // enters. The tests wait 1.3 s for the video.
      z->duration = 1;
      z->fillImage = world.Create("Ring", g)->AddComponent<Image>();
    });
  }
  GameObject* RowTemplate() {
    GameObject* proto = world.Create("RowTemplate");
    proto->transform()->setLocalPosition({100, 0, 0});
    auto* ui = proto->AddComponent<ConstructorItemUI>();
    ui->productImage = world.Create("Icon", proto)->AddComponent<Image>();
    ui->amountText = world.Create("Amount", proto)->AddComponent<Text>();
    return proto;
  }
  // Returns null once the zone is gone, which the tests use as proof that a built constructor has
  // removed it. Inactive objects are searched too, so a merely hidden zone would still be found.
  static ConstructorProductInteractor* DeliveryZone(Site& s) {
    return s.a->GetComponentInChildren<ConstructorProductInteractor>(true);
  }
  static ConstructorRewardInteractor* RewardZone(Site& s) {
    return s.a->GetComponentInChildren<ConstructorRewardInteractor>(true);
  }
  // The panel's rows as "<sprite>:<amount>", the hidden ones left out.
  static std::vector<std::string> Rows(ConstructorProductInteractor* z) {
    // Follows the order of the panel's children, so comparing whole lists also checks the order of
    // the rows: money first, then the requirements.
    std::vector<std::string> out;
    for (auto& row : z->uiContents->gameObject()->children()) {
      if (!row->activeSelf()) continue;
      auto* ui = row->GetComponent<ConstructorItemUI>();
      out.push_back(ui->productImage->sprite.name + ":" + ui->amountText->text);
    }
    return out;
  }
  void Carry(Site& s, Velmor::Engines::Dravik::Base::ProductDefinitionBase* kind, int n) {
    GameWorld::Fill(s.carried, kind, n);
  }
  // The flag is taken by reference so that the predicate rereads the zone's own value while the
  // player is brought in. A failed assertion here returns from this helper only, not from the test
  // that called it.
  void Enter(Site& s, bool& interacting) {
    ASSERT_TRUE(world.Enter(s.player, {0, 0, 0}, [&] { return interacting; }));
  }
  void Leave(Site& s) {
    world.Teleport(s.player, {10, 0, 10});
    world.step(5);
  }

  GameWorld world;
  HandAds ads;
  GameWorld::ProductDefinition* barrel = nullptr;
  GameWorld::ProductDefinition* tire = nullptr;
};

}  // namespace

TEST_F(BuildZoneKinds, FiveBarrelsDueWithThreeCarriedTakesOnePerIntervalAndStillShowsTwoAfterARestart) {
  Site s = Delivery(5, 0);
  ConstructorProductInteractor* z = DeliveryZone(s);
  EXPECT_EQ(Rows(z), (std::vector<std::string>{"barrel:5"})) << "no money row for a zone without money";
  Carry(s, barrel, 3);
  Enter(s, z->isInteracting);
  // Ends at 0.45 s, short of the first interval. The next waits reach 0.55 s and 1.05 s, each just
  // past a multiple of 0.5 s, so each adds one barrel taken.
  world.advance(0.45);
  EXPECT_EQ(s.carried->productCount(), 3) << "nothing before the first interval";
  world.advance(0.1);
  EXPECT_EQ(s.carried->productCount(), 2);
  world.advance(0.5);
  EXPECT_EQ(s.carried->productCount(), 1) << "one per interval";
  world.advance(2);
  EXPECT_EQ(s.carried->productCount(), 0);
  // Three of the five barrels were delivered, which leaves 2 due. The amount is counted down in
  // the requirement itself, and the rows are drawn from it.
  EXPECT_EQ(z->requirements.items[0].amount, 2);
  EXPECT_EQ(Rows(z), (std::vector<std::string>{"barrel:2"}));
  EXPECT_FALSE(s.a->isBuilt());
  world.step(30);  // the taken barrels fly in and are gone
  EXPECT_EQ(world.scene->FindObjectsOfType<Velmor::Engines::Dravik::Base::ProductItem>().size(), 0u);

  world.Restart();
  // The level asks for 5 again, but the stored remainder of 2 has to win.
  Site again = Delivery(5, 0);
  ConstructorProductInteractor* z2 = DeliveryZone(again);
  EXPECT_EQ(z2->gameObject()->name, "A_interactor");
  EXPECT_EQ(z2->requirements.items[0].amount, 2);
  EXPECT_EQ(Rows(z2), (std::vector<std::string>{"barrel:2"}));
  EXPECT_FALSE(again.a->isBuilt());
}

TEST_F(BuildZoneKinds, ProductsAndMoneyBuildOnlyWhenBothAreDoneWithAnimationOnce) {
  LogCapture log;
  Site s = Delivery(2, 30, 1);
  ConstructorProductInteractor* z = DeliveryZone(s);
  EXPECT_EQ(Rows(z), (std::vector<std::string>{"money:30", "barrel:2", ":1"}));
  Carry(s, barrel, 3);
  Carry(s, tire, 1);
  // An empty balance holds the money part back, so the products are finished first and the test
  // can see that they alone do not build.
  CurrentGame::setMoney(0);
  Enter(s, z->isInteracting);
  // Covers three product intervals: the first takes a barrel and the tire, the second another
  // barrel, and the third finds nothing due. Of the four products carried, one barrel is left.
  world.advance(1.6);
  EXPECT_EQ(z->requirements.items[0].amount, 0);
  EXPECT_EQ(z->requirements.items[1].amount, 0) << "a tire and a barrel in the same interval";
  EXPECT_EQ(s.carried->productCount(), 1) << "barrels no longer due stay in the hands";
  EXPECT_EQ(Rows(z), (std::vector<std::string>{"money:30"}));
  EXPECT_FALSE(s.a->isBuilt()) << "the money is still due";

  CurrentGame::setMoney(100);
  world.advance(2);
  EXPECT_TRUE(s.a->isBuilt());
  EXPECT_EQ(CurrentGame::money(), 70);
  EXPECT_TRUE(s.next->gameObject()->activeSelf());
  // The default of -1 tells a stored 0, meaning paid, from a key that was never written.
  EXPECT_EQ(world.store().GetInt("Shop_A_interactor_money", -1), 0);
  EXPECT_EQ(GameManager::TotalConstructionsBought(), 1);
  EXPECT_EQ(log.CountText("Construction built: Shop_A Animate: True"), 1);
  world.step(10);
  EXPECT_EQ(GameManager::TotalConstructionsBought(), 1) << "once";

  world.Restart();
  LogCapture atLoad;
  Site again = Delivery(2, 30, 1);
  EXPECT_TRUE(again.a->isBuilt()) << "built at load";
  EXPECT_EQ(DeliveryZone(again), nullptr);
  EXPECT_EQ(atLoad.CountText("Construction built"), 0) << "no report at load";
}

TEST_F(BuildZoneKinds, SteeringPausesBothTheProductAndTheMoneyIntervals) {
  Site s = Delivery(4, 1000);
  ConstructorProductInteractor* z = DeliveryZone(s);
  Carry(s, barrel, 4);
  CurrentGame::setMoney(1000);
  Enter(s, z->isInteracting);
  Input::SetJoystick({0, 1});
  // Two seconds would be enough for all four barrels and for about twenty money ticks, so
  // unchanged values show that both timers are held and not merely slow.
  world.advance(2);
  EXPECT_EQ(s.carried->productCount(), 4);
  EXPECT_EQ(CurrentGame::money(), 1000);
  Input::SetJoystick({0, 0});
  world.advance(0.6);
  EXPECT_EQ(s.carried->productCount(), 3);
  EXPECT_LT(CurrentGame::money(), 1000);
  // Price and balance both began at 1000. They stay equal only if each amount taken from the
  // player is credited to the zone, whatever the size of a tick.
  EXPECT_EQ(z->requiredMoney(), CurrentGame::money()) << "what left the balance went into the zone";
}

// What a save may hold under the zone's key, and what the zone makes of it (the level asks for 5 barrels and 3
// tires).
TEST_F(BuildZoneKinds, AStoredListIsReadWithinTheLevelsAmountsAndEachFaultIsNamed) {
  struct Case {
    const char* stored;  // null: nothing stored
    int barrels, tires;
    const char* warning;  // part of the warning, or null for none
  };
  // Entries are matched by position, and a missing or unreadable amount keeps the level's own.
  // Out-of-range ones are pulled to the nearest limit: with 5 barrels and 3 tires due, -4 and 99
  // become 0 and 3.
  const Case cases[] = {
      {nullptr, 5, 3, nullptr},
      {R"({"items":[{"productDefinition":"product:EmptyBarrel","amount":2},{"amount":1}]})", 2, 1, nullptr},
      {R"({"items":[{"amount":2}]})", 2, 3, "holds 1 of the level's 2 requirements"},
      {R"({"items":[]})", 5, 3, "holds 0 of the level's 2"},
      {R"({"items":[{"amount":-4},{"amount":99}]})", 0, 3, "outside 0..5"},
      {R"({"items":[{"amount":"two"},{"amount":1}]})", 5, 1, "no whole amount"},
      {R"({"items":[{"amount":2.5},{"amount":1}]})", 5, 1, "no whole amount"},
      {"not json at all", 5, 3, "unreadable JSON"},
      {R"({"things":[]})", 5, 3, "no list of items"},
      {R"([1, 2])", 5, 3, "no list of items"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(nothing)");
    world.Restart();
    world.store().DeleteAll();
    if (c.stored) world.store().SetString("Shop_A_interactor", c.stored);
    // The capture has to exist before the site does, because the zone reads its save inside
    // Delivery().
    LogCapture log;
    Site s = Delivery(5, 0, 3);
    ConstructorProductInteractor* z = DeliveryZone(s);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->requirements.items[0].amount, c.barrels);
    EXPECT_EQ(z->requirements.items[1].amount, c.tires);
    // One warning per load, even where two amounts are wrong, as with -4 and 99. The one expected
    // then names the first.
    EXPECT_EQ(log.CountText("\"Shop_A_interactor\" holds"), c.warning ? 1 : 0);
    if (c.warning) EXPECT_EQ(log.CountText(c.warning), 1);
    if (c.stored) EXPECT_EQ(world.store().GetString("Shop_A_interactor", ""), c.stored) << "loading writes nothing";
  }
}

TEST_F(BuildZoneKinds, AZoneFoundCompleteAtLoadBuildsWithoutAnimationOrReport) {
  // A stored 0 or less for money counts as paid, in the tick and at load alike.
  for (int storedMoney : {0, -3}) {
    SCOPED_TRACE(storedMoney);
    world.Restart();
    world.store().DeleteAll();
    // Nothing is left to deliver, and the money entry is paid as well. The level's 5 barrels and
    // price of 200 must not bring the debt back.
    world.store().SetString("Shop_A_interactor", R"({"items":[{"amount":0}]})");
    world.store().SetInt("Shop_A_interactor_money", storedMoney);
    LogCapture log;
    Site s = Delivery(5, 200);
    EXPECT_TRUE(s.a->isBuilt());
    EXPECT_TRUE(s.next->gameObject()->activeSelf());
    EXPECT_EQ(log.CountText("Construction built"), 0);
    EXPECT_EQ(GameManager::TotalConstructionsBought(), 0);
  }
}

TEST_F(BuildZoneKinds, AnInteractorWithoutACarriedStackIsSkipped) {
  LogCapture log;
  Site s = Delivery(2, 10, 0, /*carries=*/false);
  ConstructorProductInteractor* z = DeliveryZone(s);
  CurrentGame::setMoney(100);
  // Moved directly instead of through Enter(), which asserts that the zone begins to interact.
  // Here it must not, although the player has the 10 it asks for.
  world.Teleport(s.player, {0, 0, 0});
  world.advance(2);
  EXPECT_EQ(log.CountText("carries no products; the zone ignores it"), 1);
  EXPECT_EQ(CurrentGame::money(), 100);
  EXPECT_EQ(z->requirements.items[0].amount, 2);
  EXPECT_FALSE(s.a->isBuilt());
}

TEST_F(BuildZoneKinds, LeavingARewardedZoneWhileTheRingFillsDrainsItAndAsksForNoVideo) {
  Site s = Rewarded();
  ConstructorRewardInteractor* z = RewardZone(s);
  EXPECT_EQ(z->gameObject()->name, "A_interactor");
  Enter(s, z->isInteracting);
  world.advance(0.15);
  EXPECT_FLOAT_EQ(z->fillImage->fillAmount, 0) << "the ring waits 0.2 s";
  // By now 0.65 s have passed; less the 0.2 s wait, the ring has filled for 0.45 s of its 1 s. The
  // bounds of 0.3 and 0.6 leave room for the frames spent entering.
  world.advance(0.5);
  float filled = z->fillImage->fillAmount;
  EXPECT_GT(filled, 0.3f);
  EXPECT_LT(filled, 0.6f);
  world.Teleport(s.player, {10, 0, 10});
  world.step(2);
  EXPECT_LT(z->fillImage->fillAmount, filled) << "draining";
  world.advance(0.25);
  EXPECT_FLOAT_EQ(z->fillImage->fillAmount, 0) << "empty within 0.2 s";
  // Waits longer than a full ring would take, so a fill that went on unseen after the player left
  // would have asked for its video by now.
  world.advance(2);
  EXPECT_EQ(ads.shown, 0);
  EXPECT_FALSE(s.a->isBuilt());
}

TEST_F(BuildZoneKinds, AWatchedVideoBuildsAtOnceAndAtTheNextStartAtLoadWithoutReport) {
  LogCapture log;
  Site s = Rewarded();
  ConstructorRewardInteractor* z = RewardZone(s);
  Enter(s, z->isInteracting);
  world.advance(1.3);
  ASSERT_EQ(ads.shown, 1) << "the full ring asks for the video";
  EXPECT_FLOAT_EQ(z->fillImage->fillAmount, 1);
  // The answer builds straight from the callback: the checks that follow run before another frame.
  // The stored 1 is what lets the next start build without a video.
  ads.Answer(true);
  EXPECT_TRUE(s.a->isBuilt()) << "at once";
  EXPECT_EQ(world.store().GetInt("Shop_A_interactor_unlock", -1), 1);
  EXPECT_EQ(log.CountText("Construction built: Shop_A Animate: True"), 1);
  world.step();
  EXPECT_TRUE(s.next->gameObject()->activeSelf());

  world.Restart();
  LogCapture atLoad;
  Site again = Rewarded();
  EXPECT_TRUE(again.a->isBuilt());
  EXPECT_EQ(RewardZone(again), nullptr);
  EXPECT_EQ(atLoad.CountText("Construction built"), 0);
  EXPECT_EQ(GameManager::TotalConstructionsBought(), 1);
}

TEST_F(BuildZoneKinds, AFailedVideoLeavesTheZoneUnbuiltAndALateAnswerChangesNothing) {
  Site s = Rewarded();
  ConstructorRewardInteractor* z = RewardZone(s);
  Enter(s, z->isInteracting);
  world.advance(1.3);
  ASSERT_EQ(ads.shown, 1);
  world.Teleport(s.player, {10, 0, 10});
  world.step(5);
  EXPECT_TRUE(z->waitingForVideo()) << "leaving under the video changes nothing: the video decides";
  // A refusal has to end the wait, empty the ring and store nothing, so that the zone can be
  // entered again for another try.
  ads.Answer(false);
  world.advance(0.3);
  EXPECT_FALSE(s.a->isBuilt());
  EXPECT_FLOAT_EQ(z->fillImage->fillAmount, 0);
  EXPECT_FALSE(world.store().HasKey("Shop_A_interactor_unlock"));

  // Asked again, and the scene is gone before the answer comes.
  Enter(s, z->isInteracting);
  world.advance(1.3);
  ASSERT_EQ(ads.shown, 2);
  // Drops the scene while the video is still open. The answer then arrives for a zone that no
  // longer exists, and it must neither reach that zone nor write the unlock key.
  world.Restart();
  ads.Answer(true);
  EXPECT_FALSE(world.store().HasKey("Shop_A_interactor_unlock"));
  Site again = Rewarded();
  EXPECT_FALSE(again.a->isBuilt());
}
