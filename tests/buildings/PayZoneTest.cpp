// Pay-to-build zones: the accelerating payment, the joystick rule of the plain kind, shortfalls and the
// shake, the stored amount due across restarts, the payment written as a flow, the fill bar and the sign's label.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "framework/main/buildings/Activators.h"
#include "support/GameWorld.h"
#include "core/CurrentGame.h"
#include "core/GameManager.h"
#include "platform/services/Haptics.h"
#include "support/CommitLog.h"

using Velmor::Engines::Dravik::Main::Constructor;
using Velmor::Engines::Dravik::Main::EventActivator;
using Velmor::Engines::Dravik::Main::MoneyInteractor;
using Velmor::Engines::Dravik::Main::MoneyInteractorAlternativeAnimated;
using Velmor::Engines::Dravik::Main::Shop;

namespace {

struct Site {
  Shop* shop = nullptr;
  Constructor* a = nullptr;
  Constructor* next = nullptr;
  MoneyInteractor* zone = nullptr;
  GameObject* player = nullptr;
};

class PayZones : public ::testing::Test {
 protected:
  void SetUp() override { Haptics::ResetCounts(); }

  // Constructor A at the origin with a zone of `price`; "Next" depends on A; the player waits 10 m away.
  template <class T = MoneyInteractor>
  Site Make(int price, float tickDuration = 0.1f) {
    Site s;
    s.shop = world.MakeShop("Shop");
    s.a = world.MakeConstructor(s.shop->gameObject(), "A");
    s.a->gameObject()->AddComponent<EventActivator>();
    s.next = world.MakeConstructor(s.shop->gameObject(), "Next", {s.a}, {20, 0, 0});
    s.zone = world.MakePayZone<T>(s.a, price, tickDuration);
    s.player = world.PlayerBody("Player", {10, 0, 10}, "Player", 0.4f);
    s.shop->Init(nullptr, "Shop", false);
    world.step();
    return s;
  }
  // Walks in (a teleport into the trigger) and runs until the zone has seen the player.
  void Enter(Site& s) {
    ASSERT_TRUE(world.Enter(s.player, {0, 0, 0}, [&] { return s.zone->isInteracting; }));
  }
  void Leave(Site& s) {
    world.Teleport(s.player, {10, 0, 10});
    world.step(5);  // a few fixed steps: the exit has been delivered
    ASSERT_FALSE(s.zone->isInteracting);
  }
  static std::string Label(MoneyInteractor* z) { return z->moneyText->text; }

  GameWorld world;
};

}  // namespace

TEST_F(PayZones, ShortOfMoneyTheZoneTakesWhatThereIsAndWaitsForMore) {
  for (bool alternative : {false, true}) {
    SCOPED_TRACE(alternative ? "alternative" : "plain");
    world.Restart();
    world.store().DeleteAll();
    Site s = alternative ? Make<MoneyInteractorAlternativeAnimated>(10) : Make(10);
    CurrentGame::setMoney(4);
    Enter(s);
    world.advance(2);
    EXPECT_EQ(CurrentGame::money(), 0);
    EXPECT_EQ(s.zone->requiredMoney(), 6);
    EXPECT_EQ(Label(s.zone), "6");
    EXPECT_EQ(world.store().GetInt("Shop_A_interactor_money", -1), 6);
    EXPECT_FALSE(s.a->isBuilt());
    EXPECT_TRUE(s.zone->isInteracting) << "it keeps waiting while the player stays";

    CurrentGame::setMoney(100);
    world.advance(1);
    EXPECT_TRUE(s.a->isBuilt());
    EXPECT_EQ(CurrentGame::money(), 94);
    EXPECT_TRUE(s.next->gameObject()->activeSelf());
  }
}

TEST_F(PayZones, PaymentsComeFasterAndFasterUpToSeveralIntervalsAFrame) {
  Site s = Make<MoneyInteractorAlternativeAnimated>(1000000, 0.1f);
  CurrentGame::setMoney(1000000);
  Enter(s);
  std::vector<int> paid;  // per frame
  int before = CurrentGame::money();
  for (int i = 0; i < 240; ++i) {
    world.step();
    paid.push_back(before - CurrentGame::money());
    before = CurrentGame::money();
  }
  auto sum = [&](int from, int to) {
    int t = 0;
    for (int i = from; i < to; ++i) t += paid[static_cast<size_t>(i)];
    return t;
  };
  EXPECT_GT(sum(30, 60), 3 * sum(0, 30)) << "the second half second pays far more than the first";
  EXPECT_GT(sum(60, 90), sum(30, 60));
  // After about 135 steps the interval sits at its 0.0001 s floor: a frame of 1/60 s pays 166 or 167.
  for (int i = 200; i < 240; ++i) {
    EXPECT_GE(paid[static_cast<size_t>(i)], 166);
    EXPECT_LE(paid[static_cast<size_t>(i)], 167);
  }
  EXPECT_EQ(Label(s.zone), std::to_string(s.zone->requiredMoney()));
}

// The routine steps once at the end of every frame from the frame the player entered. With a 0.1 s start the
// interval after k steps (0.1 * 0.95^k) falls below the time stood (k / 60 s) at the fifth step.
TEST_F(PayZones, TheFirstPaymentComesAtTheFifthStepOfTheRoutine) {
  Site s = Make(1000, 0.1f);
  CurrentGame::setMoney(1000);
  world.Teleport(s.player, {0, 0, 0});
  int steps = 0;  // routine steps: one per frame from the frame of the entry
  while (CurrentGame::money() == 1000 && steps < 20) {
    world.step();
    if (s.zone->isInteracting) ++steps;
  }
  EXPECT_EQ(steps, 5);
  EXPECT_EQ(CurrentGame::money(), 999);
}

TEST_F(PayZones, ThePlainZoneTakesNothingWhileThePlayerSteersAndStartsItsAccelerationOver) {
  Site s = Make(1000, 0.1f);
  CurrentGame::setMoney(1000);
  Enter(s);
  world.advance(1);
  int afterStanding = CurrentGame::money();
  EXPECT_LT(afterStanding, 1000);

  Input::SetJoystick({0, 1});
  world.advance(2);
  EXPECT_EQ(CurrentGame::money(), afterStanding) << "no money while steering";

  Input::SetJoystick({0, 0});
  world.step(4);
  EXPECT_EQ(CurrentGame::money(), afterStanding) << "the interval is back at its start";
  world.step(1);
  EXPECT_EQ(CurrentGame::money(), afterStanding - 1);
}

// A zone set up without a start interval pays at the floor interval while the player stands, and neither pays
// nor refunds while the player steers (the interval then is the set-up value itself).
TEST_F(PayZones, APlainZoneWithoutAStartIntervalNeitherPaysNorRefundsWhileThePlayerSteers) {
  for (float tickDuration : {0.0f, -0.1f}) {
    SCOPED_TRACE(tickDuration);
    world.Restart();
    world.store().DeleteAll();
    Site s = Make(100000, tickDuration);
    CurrentGame::setMoney(100000);
    Enter(s);
    world.advance(1);
    int money = CurrentGame::money();
    int due = s.zone->requiredMoney();
    EXPECT_LT(money, 100000) << "standing pays";
    EXPECT_EQ(due, money) << "what left the balance went into the zone";

    Input::SetJoystick({0, 1});
    world.advance(1);
    EXPECT_EQ(CurrentGame::money(), money);
    EXPECT_EQ(s.zone->requiredMoney(), due);

    Input::SetJoystick({0, 0});
    world.advance(1);
    EXPECT_LT(CurrentGame::money(), money) << "standing again pays again";
    EXPECT_EQ(s.zone->requiredMoney(), CurrentGame::money());
  }
}

TEST_F(PayZones, TheAlternativeZoneTakesMoneyWhileThePlayerSteers) {
  Site s = Make<MoneyInteractorAlternativeAnimated>(1000, 0.1f);
  CurrentGame::setMoney(1000);
  Enter(s);
  Input::SetJoystick({0, 1});
  world.advance(1);
  EXPECT_LT(CurrentGame::money(), 1000);
  EXPECT_GT(Haptics::Count(HapticKind::Light), 0) << "each payment taps";
}

TEST_F(PayZones, TheLastPaymentIsClippedAndTheZoneBuildsOnceWithItsReport) {
  Site s = Make(7, 0.05f);
  CurrentGame::setMoney(1000);
  Enter(s);
  world.advance(3);
  EXPECT_EQ(CurrentGame::money(), 993);
  EXPECT_TRUE(s.a->isBuilt());
  EXPECT_TRUE(s.next->gameObject()->activeSelf());
  EXPECT_EQ(world.store().GetInt("Shop_A_interactor_money", -1), 0);
  EXPECT_EQ(GameManager::TotalConstructionsBought(), 1);
  EXPECT_EQ(world.scene->FindIncludingInactive("Shop/A/A_interactor"), nullptr) << "the zone is gone";
}

TEST_F(PayZones, AHalfPaidZoneStaysHalfPaidAcrossARestartAndTheBarShowsThePaidShare) {
  auto make = [&] { return Make<MoneyInteractorAlternativeAnimated>(12, 0.2f); };
  Site s = make();
  auto* alt = static_cast<MoneyInteractorAlternativeAnimated*>(s.zone);
  EXPECT_FLOAT_EQ(alt->fillImage->fillAmount, 0) << "nothing paid";
  EXPECT_EQ(Label(s.zone), "12");
  EXPECT_FALSE(world.store().HasKey("Shop_A_interactor_money")) << "loading writes nothing";
  CurrentGame::setMoney(3);
  Enter(s);
  world.advance(2);
  Leave(s);
  EXPECT_EQ(s.zone->requiredMoney(), 9);
  EXPECT_FLOAT_EQ(alt->fillImage->fillAmount, 0.25f);

  world.Restart();
  Site again = make();
  auto* alt2 = static_cast<MoneyInteractorAlternativeAnimated*>(again.zone);
  EXPECT_EQ(again.zone->gameObject()->name, "A_interactor");
  EXPECT_EQ(Label(again.zone), "9");
  EXPECT_FLOAT_EQ(alt2->fillImage->fillAmount, 0.25f);
  EXPECT_FALSE(again.a->isBuilt());
  CurrentGame::setMoney(100);
  Enter(again);
  world.advance(2);
  EXPECT_TRUE(again.a->isBuilt());
  EXPECT_EQ(CurrentGame::money(), 91) << "only what was still due";
}

TEST_F(PayZones, RunningDryShakesTheSignAtMostOncePerOneAndAHalfSeconds) {
  Site s = Make<MoneyInteractorAlternativeAnimated>(100, 0.05f);
  CurrentGame::setMoney(0);
  Enter(s);
  world.advance(1);
  EXPECT_EQ(Haptics::Count(HapticKind::Failure), 1);
  Leave(s);
  Enter(s);
  world.advance(0.3);
  EXPECT_EQ(Haptics::Count(HapticKind::Failure), 1) << "re-entering during a shake starts no second one";
  world.advance(0.5);
  EXPECT_EQ(Haptics::Count(HapticKind::Failure), 2);
  EXPECT_EQ(s.zone->requiredMoney(), 100);
}

TEST_F(PayZones, AZoneIgnoresOthersThanThePlayerAndAnUnavailableConstructorUntilReentered) {
  Site s = Make(50);
  CurrentGame::setMoney(50);
  s.player->tag = "Untagged";
  world.Teleport(s.player, {0, 0, 0});
  world.advance(1);
  EXPECT_FALSE(s.zone->isInteracting);
  Leave(s);

  s.player->tag = "Player";
  s.a->available = false;
  world.Teleport(s.player, {0, 0, 0});
  world.advance(1);
  EXPECT_FALSE(s.zone->isInteracting);
  s.a->available = true;
  world.advance(1);
  EXPECT_FALSE(s.zone->isInteracting) << "becoming available does not start a payment";
  EXPECT_EQ(CurrentGame::money(), 50);
  Leave(s);
  Enter(s);
  world.advance(3);
  EXPECT_TRUE(s.a->isBuilt());
}

TEST_F(PayZones, AZoneCompletedAtLoadWithThePlayerStandingInItBuildsOnceWithoutAReport) {
  world.store().SetInt("Shop_A_interactor_money", 0);
  Site s;
  s.shop = world.MakeShop("Shop");
  s.a = world.MakeConstructor(s.shop->gameObject(), "A");
  s.a->gameObject()->AddComponent<EventActivator>();
  s.zone = world.MakePayZone(s.a, 10);
  s.player = world.PlayerBody("Player", {0, 0, 0}, "Player", 0.4f);
  s.shop->Init(nullptr, "Shop", false);
  // A slow first frame (a window loading the level) pays a step into the zone before it is gone at the end
  // of that frame.
  world.step(1, 0.15f);
  world.advance(1);
  EXPECT_TRUE(s.a->isBuilt());
  EXPECT_EQ(GameManager::TotalConstructionsBought(), 0);
  EXPECT_EQ(world.scene->FindObjectsOfType<MoneyInteractor>(true).size(), 0u);
}

// A payment is a flow from the balance into the zone: both ends land in the same commit, about once a game second
// while the player pays and when the payment ends, however it ends. A kill loses at most that second, and what it
// loses is still in the balance (the zone is still owed it), never a coin in both or in neither.
TEST_F(PayZones, APaymentWritesTheBalanceAndTheDueTogetherAboutOnceASecond) {
  struct Case {
    const char* name;
    bool alternative;
    float fps;
    std::function<void(Site&)> end;
  };
  const Case cases[] = {
      {"the player walks away", false, 60, [this](Site& s) { Leave(s); }},
      {"at 30 fps", false, 30, [this](Site& s) { Leave(s); }},
      {"at 375 fps", false, 375, [this](Site& s) { Leave(s); }},
      {"the alternative zone, the player walks away", true, 60, [this](Site& s) { Leave(s); }},
      {"the alternative zone at 375 fps", true, 375, [this](Site& s) { Leave(s); }},
      {"the zone is paid off", false, 60,
       [this](Site& s) {
         world.advance(10);
         EXPECT_TRUE(s.a->isBuilt());
       }},
      {"the zone goes", true, 60,
       [this](Site& s) {
         world.scene->Destroy(s.zone->gameObject());
         world.step();
       }},
      {"the game loses focus", false, 60,
       [](Site&) {
         StoreBatch notification;
         Stored::FlushAll();
       }},
      {"the player steers in the plain zone: nothing is paid, what was is written within a second", false, 60,
       [this](Site& s) {
         Input::SetJoystick({0, 1});
         world.advance(1.2);
         Input::SetJoystick({0, 0});
         ASSERT_TRUE(s.zone->isInteracting);
       }},
  };
  constexpr int kPrice = 60000;  // more than 2.5 s pay at any of these frame rates
  constexpr int kMoney = 100000;
  constexpr const char* kDueKey = "Shop_A_interactor_money";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.Restart();
    auto owned = std::make_unique<CommitLog>(kDueKey, kPrice);
    CommitLog* log = owned.get();
    Store::Set(std::move(owned));
    Site s = c.alternative ? Make<MoneyInteractorAlternativeAnimated>(kPrice) : Make(kPrice);
    CurrentGame::setMoney(kMoney);
    Enter(s);
    float dt = 1.0f / c.fps;
    int writesBefore = log->moneyWrites;
    world.step(static_cast<int>(std::lround(2.5 / dt)), dt);
    int due = s.zone->requiredMoney();
    ASSERT_LT(due, kPrice) << "paying";
    ASSERT_GT(due, 0) << "still paying";
    int writes = log->moneyWrites - writesBefore;
    EXPECT_GE(writes, 2) << "written while it lasts";
    EXPECT_LE(writes, 3) << "at most about once a game second";
    // A kill now: what was paid since the last write is still in the balance and still owed.
    EXPECT_GE(log->commits.back().other, due);
    EXPECT_GE(log->commits.back().money, CurrentGame::money());

    c.end(s);
    ASSERT_FALSE(log->commits.empty());
    for (size_t i = 0; i < log->commits.size(); ++i)
      EXPECT_EQ(log->commits[i].money + (kPrice - log->commits[i].other), kMoney) << "commit " << i;
    EXPECT_EQ(log->commits.back().money, CurrentGame::money()) << "the flow's end is written";
    EXPECT_FALSE(CurrentGame::storedMoney().pending());
    if (MoneyInteractor* zone = world.scene->FindObjectOfType<MoneyInteractor>())
      EXPECT_EQ(log->commits.back().other, zone->requiredMoney());
  }
  Input::SetJoystick({0, 0});
}
