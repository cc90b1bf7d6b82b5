#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "core/CurrentGame.h"
#include "core/Lazy.h"
#include "crews/BarrelEmplyeeManager.h"
#include "crews/HireEmployeeZone.h"
#include "framework/main/actors/Employee.h"
#include "framework/main/buildings/Shop.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/Haptics.h"
#include "platform/ui/Text.h"
#include "support/CommitLog.h"
#include "support/TestWorld.h"

using Velmor::Engines::Dravik::Main::Employee;
using Velmor::Engines::Dravik::Main::Shop;

namespace {

// A shop holding the barrel crew and a hiring zone at the origin; a worker template built in code; the
// player's body waiting outside the zone.
class Hiring : public ::testing::Test {
 protected:
  void SetUp() override {
    Lazy::Reset();
    Haptics::ResetCounts();
    proto = world.Create("WorkerTemplate");
    proto->transform()->setPosition({100, 0, 100});
    proto->AddComponent<Animator>();
    proto->AddComponent<Employee>();

    shop = world.Create("Shop");
    shop->AddComponent<Shop>();
    GameObject* crewObject = world.Create("Crew", shop);
    crew = crewObject->AddComponent<BarrelEmplyeeManager>();
    crew->actorWaitQueue = world.Create("WaitQueue", crewObject)->transform();

    player = world.Create("Player");
    player->tag = "Player";
    player->transform()->setPosition({20, 0, 0});
    player->AddComponent<Rigidbody>()->constraints = static_cast<RigidbodyConstraints>(116);
    player->AddComponent<CapsuleCollider>()->radius = 0.45f;
  }

  HireEmployeeZone* MakeZone(std::vector<int> prices) {
    GameObject* z = world.Create("HireZone", shop);
    auto* box = z->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {2.6f, 1, 2.6f};
    zone = z->AddComponent<HireEmployeeZone>();
    zone->isPermanent = true;
    zone->waitPoint = world.Create("WaitPoint", z)->transform();
    zone->waitPoint->setPosition({0, 0, 3});
    for (int p : prices) {
      HireEmployeeDefinition d;
      d.actorPrefab.live = proto;
      d.price = p;
      zone->definitions.push_back(d);
    }
    return zone;
  }

  TestWorld world;
  GameObject* proto = nullptr;
  GameObject* shop = nullptr;
  GameObject* player = nullptr;
  BarrelEmplyeeManager* crew = nullptr;
  HireEmployeeZone* zone = nullptr;
};

// The candidate is ready to be paid for; the player steps in and the ticks of 0.1 s run.
TEST_F(Hiring, MoneyDrainsInDoublingTicks) {
  struct Case {
    int price, balance;
    // After each tick: what is still owed and the balance.
    std::vector<std::pair<int, int>> ticks;
    bool hired;
    int shakes;
  } cases[] = {
      // 1, 2, 4 paid (3 owed); the tick of 8 exceeds what is owed and the 3 are paid at once.
      {10, 100, {{9, 99}, {7, 97}, {3, 93}, {0, 90}}, true, 0},
      // 1 and 2 paid; the tick of 4 meets a balance of 2: it goes in, the zone shakes, ticks restart at 1.
      {10, 5, {{9, 4}, {7, 2}, {5, 0}, {5, 0}}, false, 1},
      // Exactly enough.
      {3, 3, {{2, 2}, {0, 0}}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.price * 1000 + c.balance);
    MakeZone({c.price});
    world.step(2);
    zone->available = true;  // as when the candidate has reached its waiting point
    CurrentGame::setMoney(c.balance);
    Haptics::ResetCounts();
    player->transform()->setPosition({0, 0, 0});
    world.step(1);
    world.advance(0.05);
    for (auto [owed, balance] : c.ticks) {
      world.advance(0.1);
      EXPECT_EQ(zone->requiredMoney(), owed);
      EXPECT_EQ(CurrentGame::money(), balance);
    }
    EXPECT_EQ(zone->hire, c.hired);
    EXPECT_EQ(Haptics::Count(HapticKind::Failure), c.shakes);
    player->transform()->setPosition({20, 0, 0});
    world.step(2);
    Destroy(zone->gameObject());
    world.step(1);
    world.store().DeleteAll();
  }
}

TEST_F(Hiring, LeavingStopsPayingAndKeepsWhatWasPaid) {
  MakeZone({100});
  world.step(2);
  zone->available = true;
  CurrentGame::setMoney(1000);
  player->transform()->setPosition({0, 0, 0});
  world.step(1);
  world.advance(0.05 + 0.3);  // 1 + 2 + 4
  player->transform()->setPosition({20, 0, 0});
  world.advance(1);
  EXPECT_EQ(zone->requiredMoney(), 93);
  EXPECT_EQ(CurrentGame::money(), 993);
  EXPECT_FALSE(zone->hire);
}

// Two were hired in earlier runs: they come straight back into the crew's line, and the third walks out.
TEST_F(Hiring, LoadingRebuildsTheHiredCrew) {
  world.store().SetInt("Shop_HireZone_currentDefIndex", 2);
  MakeZone({10, 20, 30});
  world.step(2);
  ASSERT_EQ(crew->actors.size(), 2u);
  EXPECT_EQ(crew->actors[0]->gameObject()->name, "Employee_1");
  EXPECT_EQ(crew->actors[1]->gameObject()->name, "Employee_2");
  EXPECT_EQ(crew->actorWaitQueue->childCount(), 3);  // the two and the candidate
  EXPECT_EQ(zone->requiredMoney(), 30);

  // With everything hired and paid the zone rebuilds the whole crew and removes itself.
  world.store().SetInt("Shop_HireZone_money", 0);
  Ref<GameObject> second = MakeZone({10, 20, 30})->gameObject();
  world.step(2);
  EXPECT_FALSE(second);
  EXPECT_EQ(crew->actors.size(), 5u);
}

// The badge reads the price still due; a candidate offered for a video (-1) shows its video icon, no "-1".
TEST_F(Hiring, TheBadgeShowsThePriceOrNoneForAVideoCandidate) {
  MakeZone({-1, 30});
  zone->priceText = world.Create("Price", zone->gameObject())->AddComponent<Text>();
  world.step(2);
  for (auto [due, shown] : {std::pair{-1, ""}, std::pair{30, "30"}, std::pair{0, "0"}}) {
    zone->setRequiredMoney(due);
    EXPECT_EQ(zone->priceText->text, shown) << due;
  }
}

TEST_F(Hiring, DamagedIndexIsClamped) {
  world.store().SetInt("Shop_HireZone_currentDefIndex", 99);
  world.store().SetInt("Shop_HireZone_money", 5);
  MakeZone({10, 20});
  world.step(2);
  EXPECT_EQ(zone->currentDefIndex(), 1);
  EXPECT_EQ(crew->actors.size(), 1u);
}

// A payment is a flow from the balance into what the candidate costs: both land in the same commit, about once a
// game second while it lasts and when it ends (the player leaves, the candidate is hired, the game loses focus).
TEST_F(Hiring, APaymentWritesTheBalanceAndWhatIsOwedTogetherAboutOnceASecond) {
  struct Case {
    const char* name;
    float fps;
    std::function<void()> end;
    bool hired;
  };
  const Case cases[] = {
      {"the player walks away", 60, [this] { player->transform()->setPosition({20, 0, 0}); world.step(5); }, false},
      {"at 30 fps", 30, [this] { player->transform()->setPosition({20, 0, 0}); world.step(5); }, false},
      {"at 375 fps", 375, [this] { player->transform()->setPosition({20, 0, 0}); world.step(5); }, false},
      {"the candidate is hired", 60, [this] { world.advance(1); }, true},
      {"the game loses focus", 60,
       [] {
         StoreBatch notification;
         Stored::FlushAll();
       },
       false},
  };
  // The ticks double every 0.1 s: 2^30 takes 30 ticks, more than the 2.5 s watched.
  constexpr int kPrice = 1 << 30;
  constexpr int kBalance = 2000000000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto owned = std::make_unique<CommitLog>("Shop_HireZone_money", kPrice);
    CommitLog* log = owned.get();
    Store::Set(std::move(owned));
    MakeZone({kPrice});
    world.step(2);
    zone->available = true;  // as when the candidate has reached its waiting point
    CurrentGame::setMoney(kBalance);
    player->transform()->setPosition({0, 0, 0});
    world.step(1);
    int writesBefore = log->moneyWrites;
    float dt = 1.0f / c.fps;
    world.step(static_cast<int>(std::lround(2.5 / dt)), dt);
    int owed = zone->requiredMoney();
    ASSERT_GT(owed, 0) << "still paying";
    ASSERT_LT(owed, kPrice) << "paying";
    int writes = log->moneyWrites - writesBefore;
    EXPECT_GE(writes, 2) << "written while it lasts";
    EXPECT_LE(writes, 3) << "at most about once a game second";
    EXPECT_GE(log->commits.back().other, owed) << "a kill now: the last payments are still owed";

    Ref<GameObject> zoneObject = zone->gameObject();
    c.end();
    EXPECT_EQ(!zoneObject || zone->hire, c.hired);
    for (size_t i = 0; i < log->commits.size(); ++i)
      EXPECT_EQ(log->commits[i].money + (kPrice - log->commits[i].other), kBalance) << "commit " << i;
    EXPECT_EQ(log->commits.back().money, CurrentGame::money()) << "the flow's end is written";
    EXPECT_EQ(log->commits.back().other, zoneObject ? zone->requiredMoney() : 0);
    EXPECT_FALSE(CurrentGame::storedMoney().pending());
    player->transform()->setPosition({20, 0, 0});
    world.step(2);
    if (zoneObject) Destroy(zoneObject.get());
    world.step(1);
    crew->actors.clear();
  }
}

}  // namespace
