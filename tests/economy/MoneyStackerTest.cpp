#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/CurrentGame.h"
#include "core/DebugKeys.h"
#include "economy/MoneyStackerGeneric.h"
#include "framework/base/actors/Player.h"
#include "framework/base/buildings/BuildingBase.h"
#include "platform/input/Input.h"
#include "platform/mesh/Renderer.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/Haptics.h"
#include "support/CommitLog.h"
#include "support/LogCapture.h"
#include "support/GameWorld.h"

using Velmor::Engines::Dravik::Base::BuildingBase;
using Velmor::Engines::Dravik::Base::Player;

namespace {

// A bill 0.6 x 0.06 x 0.3 (half-size 0.3, 0.03, 0.15), the player, and piles built the way the level builds them.
class MoneyPile : public ::testing::Test {
 protected:
  void SetUp() override {
    Haptics::ResetCounts();
    bill = world.Create("BillModel");
    // The template is a live object in the scene, so it is parked far away from the piles and the
    // player.
    bill->transform()->setPosition({100, 0, 100});
    GameObject* mesh = world.Create("Mesh", bill);
    mesh->transform()->setLocalScale({0.6f, 0.06f, 0.3f});
    mesh->AddComponent<MeshRenderer>();

    player = world.Create("Player");
    player->tag = "Player";
    player->transform()->setPosition(kAway);
    player->AddComponent<Rigidbody>()->constraints = static_cast<RigidbodyConstraints>(116);
    player->AddComponent<CapsuleCollider>()->radius = 0.5f;
    walker = player->AddComponent<Player>();  // no joystick: it stands where the test puts it
  }

  MoneyStackerGeneric* MakePile(const std::string& name, GameObject* parent = nullptr) {
    GameObject* g = world.Create(name, parent);
    // The world position is set after parenting, so a parent does not shift the pile. The counter
    // never goes back, so a pile rebuilt under an old name stands somewhere new.
    g->transform()->setPosition({4.0f * static_cast<float>(piles_++), 0, 0});  // apart: one pile at a time
    auto* trigger = g->AddComponent<BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = {2, 1, 2};
    auto* pile = g->AddComponent<MoneyStackerGeneric>();
    pile->moneyPrefab.live = bill;
    pile->moneyFloor = 2;  // 100 bills are plenty here and quick to build
    return pile;
  }
  // A tile of one bill's size at scale 1, with its three materials.
  GameObject* MakeTile(MoneyStackerGeneric* pile) {
    GameObject* tile = world.Create("Tile", pile->gameObject());
    GameObject* mesh = world.Create("Mesh", tile);
    mesh->transform()->setLocalScale({0.6f, 0.06f, 0.3f});
    mesh->AddComponent<MeshRenderer>()->materials = {Material{}, Material{}, Material{}};
    pile->moneyTile = tile;
    return tile;
  }

  void WalkOn(MoneyStackerGeneric* pile) {
    // A failed ASSERT in a helper only leaves the helper; the calling test goes on, so the
    // expectations after it may fail as well.
    ASSERT_TRUE(world.Enter(player, pile->transform()->position(),
                            [&] { return pile->_moneyCollectRoutine.isRunning(); }, 5))
        << "the pile never noticed the player";
  }
  void WalkAway() {
    player->transform()->setPosition(kAway);
    // The trigger exit is noticed while frames run, not when the position is set.
    world.step(3);
  }
  // Each change of the balance while `seconds` pass, starting from `since`.
  std::vector<int> CreditsOver(double seconds, int since) {
    // Sampled once per frame, so two payments within one frame would show up as a single sum.
    std::vector<int> credits;
    int last = since;
    auto note = [&] {
      if (int now = CurrentGame::money(); now != last) {
        credits.push_back(now - last);
        last = now;
      }
    };
    // Catches a payment made before this call, such as a first step taken while WalkOn was still
    // running; for that, `since` has to be read before WalkOn.
    note();
    for (int i = 0; i < static_cast<int>(seconds / TestWorld::kFrame); ++i) {
      world.step();
      note();
    }
    return credits;
  }
  static int Shown(MoneyStackerGeneric* pile) {
    int n = 0;
    // Nodes are built once and then switched on and off, so the active ones are counted, not the
    // size of the list.
    for (auto& node : pile->moneyNodes) n += node && node->activeSelf();
    return n;
  }
  int FlyingBills() {
    int n = 0;
    // Clones in flight are roots of the scene. The pile's own nodes are its children and the
    // template lacks the suffix, so neither is counted.
    for (auto& r : world.scene->roots()) n += r->name == "BillModel(Clone)";
    return n;
  }

  static constexpr Vec3 kAway{-50, 0, -50};
  int piles_ = 0;
  GameWorld world;
  // Objects that belong to the world above; the test must not delete them itself.
  GameObject* bill = nullptr;
  GameObject* player = nullptr;
  Player* walker = nullptr;
};

void ExpectNear(const Vec3& got, const Vec3& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// Each collection step credits what the pile gave, never more: a 20-money pile pays 20, not the 30 a late
// step asks for.
TEST_F(MoneyPile, CollectionPaysStepByStepAndNeverMoreThanThePileHeld) {
  // Steps take 10 each at first and 30 after six of them. In this table a remainder of 10 or less
  // goes without a tap: 100 gives six taps at 10, one at 30 and none for the last 10, seven in
  // all. The multiplier raises the credit alone, so a pile of 20 with multiplier 2 loses 20 and
  // pays 40.
  struct Case {
    const char* name;
    int money;
    bool afterSlowPhase;
    int multiplier;
    std::vector<int> credits;
    int lightTaps;
  };
  const Case cases[] = {
      {"8 goes at once", 8, false, 1, {8}, 0},
      {"25: 10, 10, then the 5 left at once", 25, false, 1, {10, 10, 5}, 2},
      {"35 after the slow phase: 30, then the 5 left", 35, true, 1, {30, 5}, 1},
      {"20 after the slow phase pays 20", 20, true, 1, {20}, 1},
      {"the multiplier applies to what was given", 20, true, 2, {40}, 1},
      {"slow phase lasts six steps of 10", 100, false, 1, {10, 10, 10, 10, 10, 10, 30, 10}, 7},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The name is part of the storage key, so a number per case gives every pile its own stored
    // total.
    MoneyStackerGeneric* pile = MakePile("Pile" + std::to_string(n++));
    pile->multiplier = c.multiplier;
    world.step();
    Haptics::ResetCounts();
    // The balance carries over from case to case, so only differences from this value mean
    // anything.
    int before = CurrentGame::money();
    if (!c.afterSlowPhase) pile->AddMoney(c.money);
    WalkOn(pile);
    if (c.afterSlowPhase) {
      // The routine keeps running on an empty pile, and its slow steps are used up without paying.
      // Money added afterwards therefore meets the step of 30 straight away.
      world.advance(1.0);
      EXPECT_EQ(CurrentGame::money(), before);
      pile->AddMoney(c.money);
    }
    EXPECT_EQ(CreditsOver(1.5, before), c.credits);
    EXPECT_EQ(pile->totalMoney(), 0);
    EXPECT_EQ(Shown(pile), 0);
    EXPECT_EQ(Haptics::Count(HapticKind::Light), c.lightTaps);
    WalkAway();
    world.scene->Destroy(pile->gameObject());
  }
}

TEST_F(MoneyPile, BillsFillRowsThenLayersAlongTheChosenAxis) {
  struct Place {
    bool xFirst;
    int index;
    Vec3 position;
  };
  // 2 rows of 3 bills, 2 layers; bills edge to edge (0.6 along x, 0.06 up, 0.3 along z).
  const Place places[] = {
      {true, 1, {0.6f, 0, 0}},  {true, 3, {0, 0, 0.3f}},  {true, 5, {1.2f, 0, 0.3f}},  {true, 6, {0, 0.06f, 0}},
      {false, 1, {0, 0, 0.3f}}, {false, 3, {0.6f, 0, 0}}, {false, 5, {0.6f, 0, 0.6f}}, {false, 11, {0.6f, 0.06f, 0.6f}},
  };
  MoneyStackerGeneric* rows[2] = {MakePile("AlongX"), MakePile("AlongZ")};
  for (int i = 0; i < 2; ++i) {
    rows[i]->xFirst = i == 0;
    // xLimit is the number of rows and zLimit the number of bills in a row, whichever axis comes
    // first; xFirst only picks the axis a row runs along. Bill 5 is the third bill of the second
    // row: (1.2, 0, 0.3) with x first and (0.6, 0, 0.6) with z first.
    rows[i]->xLimit = 2;
    rows[i]->zLimit = 3;
    rows[i]->moneyFloor = 2;
  }
  world.step();
  for (MoneyStackerGeneric* pile : rows) {
    ASSERT_EQ(pile->moneyNodes.size(), 12u);
    EXPECT_EQ(Shown(pile), 0);
    EXPECT_EQ(pile->moneyNodes[0]->transform()->parent(), pile->transform());
  }
  for (const Place& p : places) {
    MoneyStackerGeneric* pile = rows[p.xFirst ? 0 : 1];
    ExpectNear(pile->moneyNodes[static_cast<size_t>(p.index)]->transform()->localPosition(), p.position,
               std::string(p.xFirst ? "x first, bill " : "z first, bill ") + std::to_string(p.index));
  }

  // One bill per 5 money; the rest stays in the pile; one node always stays hidden.
  struct Fill {
    int add;
    int total;
    int shown;
  } fills[] = {{23, 23, 4}, {27, 50, 10}, {50, 100, 11}, {500, 600, 11}};
  MoneyStackerGeneric* pile = rows[0];
  for (const Fill& f : fills) {
    // 23 shows 23 / 5 = 4 bills. 100 would need 20, but of the 12 nodes one stays hidden, so 11
    // show while the total goes on counting.
    pile->AddMoney(f.add);
    EXPECT_EQ(pile->totalMoney(), f.total);
    EXPECT_EQ(Shown(pile), f.shown) << "at " << f.total;
  }
}

TEST_F(MoneyPile, TileStandsForFullLayers) {
  MoneyStackerGeneric* pile = MakePile("Pile");  // default grid: 5 rows of 10
  GameObject* tile = MakeTile(pile);
  GameObject* top = world.Create("Bills", pile->gameObject());
  pile->topMoneyLayer = top->transform();
  world.step();
  ASSERT_EQ(pile->moneyNodes.size(), 50u);
  ASSERT_EQ(pile->moneyTileMaterials.size(), 3u);

  struct Layout {
    int total;
    int fullLayers;
    int shown;
  } layouts[] = {{245, 0, 49}, {250, 1, 0}, {1255, 5, 1}};
  const auto& materials = tile->transform()->GetChild(0)->gameObject()->GetComponent<MeshRenderer>()->materials;
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.total);
    pile->AddMoney(l.total - pile->totalMoney());
    float e = static_cast<float>(l.fullLayers);
    EXPECT_EQ(Shown(pile), l.shown);
    ExpectNear(top->transform()->localPosition(), {0, 0.06f * e, 0}, "loose bills sit on the tile");
    ExpectNear(tile->transform()->localScale(), {10, e, 5}, "tile scale");
    EXPECT_EQ(tile->activeSelf(), l.fullLayers > 0) << "a tile of no height is not shown";
    ExpectNear(tile->transform()->localPosition(), {2.7f, 0.03f * e - 0.03f, 0.6f}, "tile position");
    const Vec2 tiling[3] = {{10, 5}, {1, e}, {10, e}};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(materials[i].textureScale.x, tiling[i].x) << "material " << i;
      EXPECT_EQ(materials[i].textureScale.y, tiling[i].y) << "material " << i;
    }
    // Bills that go into the tile vanish; none fly off to the player.
    EXPECT_EQ(FlyingBills(), 0);
  }
}

TEST_F(MoneyPile, TotalIsStoredUnderTheBuildingPathAndSurvivesARestart) {
  GameObject* kiosk = world.Create("Kiosk");
  kiosk->AddComponent<BuildingBase>();
  MoneyStackerGeneric* pile = MakePile("Pile", kiosk);
  GameObject* root = world.Create("Root");
  root->AddComponent<BuildingBase>();
  GameObject* shop = world.Create("Shop", root);
  shop->AddComponent<BuildingBase>()->owner = root->GetComponent<BuildingBase>();
  MoneyStackerGeneric* inner = MakePile("Till", world.Create("Counter", shop));
  MoneyStackerGeneric* lone = MakePile("Lone");
  world.step();
  pile->AddMoney(23);
  inner->AddMoney(7);
  lone->AddMoney(11);
  // The default of -1 tells a missing key from a stored 0. No frame runs after AddMoney, so the
  // total has to be written at once.
  EXPECT_EQ(world.store().GetInt("MoneyStacker_Kiosk_Pile_total_money", -1), 23);
  // The key takes the chain of owning buildings and then the pile's own name. Counter lies between
  // them but is no building, so it is left out.
  EXPECT_EQ(world.store().GetInt("MoneyStacker_Root_Shop_Till_total_money", -1), 7);
  EXPECT_EQ(world.store().GetInt("MoneyStacker_Lone_total_money", -1), 11);

  // Collect part of it, then tear the kiosk down and build it again from nothing.
  pile->AddMoney(40);  // 63
  WalkOn(pile);
  world.advance(0.12);  // two steps of 10
  WalkAway();
  EXPECT_EQ(pile->totalMoney(), 43);
  world.scene->Destroy(kiosk);
  // Lets the old kiosk go before another one with the same names, and so the same key, is built.
  world.step();
  kiosk = world.Create("Kiosk");
  kiosk->AddComponent<BuildingBase>();
  pile = MakePile("Pile", kiosk);
  world.step();
  EXPECT_EQ(pile->totalMoney(), 43);
  // 63 less two steps of 10 leaves 43, which is 8 whole bills; the odd 3 stays in the total
  // unseen.
  EXPECT_EQ(Shown(pile), 8);

  // A broken stored value empties that pile alone.
  world.store().SetInt("MoneyStacker_Kiosk_Pile2_total_money", -40);
  MoneyStackerGeneric* broken = MakePile("Pile2", kiosk);
  world.step();
  EXPECT_EQ(broken->totalMoney(), 0);
  EXPECT_EQ(Shown(broken), 0);
  EXPECT_EQ(pile->totalMoney(), 43);
  EXPECT_EQ(inner->totalMoney(), 7);
}

TEST_F(MoneyPile, XKeyAddsThirtyToEveryPileOncePerPressWithTheDebugKeysOn) {
  GameObject* kiosk = world.Create("Kiosk");
  kiosk->AddComponent<BuildingBase>();
  MoneyStackerGeneric* piles[] = {MakePile("Pile", kiosk), MakePile("Other")};
  world.step();
  int balance = CurrentGame::money();
  Input::TapKey(KeyCode::X);  // off: nothing
  world.step();
  for (MoneyStackerGeneric* p : piles) EXPECT_EQ(p->totalMoney(), 0);
  DebugKeys::Scope on;
  Input::TapKey(KeyCode::X);
  world.step(5);
  for (MoneyStackerGeneric* p : piles) {
    EXPECT_EQ(p->totalMoney(), 30);
    EXPECT_EQ(Shown(p), 6);
  }
  Input::TapKey(KeyCode::X);
  world.step();
  for (MoneyStackerGeneric* p : piles) EXPECT_EQ(p->totalMoney(), 60);
  EXPECT_EQ(CurrentGame::money(), balance);
}

// Near the int limit the pile and the balance stop at it (an overflow aborts the sanitizer build).
TEST_F(MoneyPile, PileAndBalanceStopAtTheIntLimit) {
  constexpr int kMax = std::numeric_limits<int>::max();
  MoneyStackerGeneric* pile = MakePile("Pile");
  pile->multiplier = 1000;
  world.step();
  pile->AddMoney(kMax - 10);
  DebugKeys::Scope on;
  Input::TapKey(KeyCode::X);
  world.step();
  EXPECT_EQ(pile->totalMoney(), kMax);
  CurrentGame::setMoney(kMax - 5);
  WalkOn(pile);
  world.advance(0.5);
  EXPECT_EQ(CurrentGame::money(), kMax);
  EXPECT_LT(pile->totalMoney(), kMax);  // the pile still gives what it gives
}

TEST_F(MoneyPile, LeavingStopsCollectionAndComingBackStartsSlowAgain) {
  MoneyStackerGeneric* pile = MakePile("Pile");
  world.step();
  pile->AddMoney(200);
  int before = CurrentGame::money();
  WalkOn(pile);
  EXPECT_EQ(CreditsOver(0.25, before), (std::vector<int>{10, 10, 10}));
  EXPECT_GT(FlyingBills(), 0);
  WalkAway();
  int left = CurrentGame::money();
  // Long enough to show that payment has stopped for good and for the bills already in the air to
  // finish their flight.
  world.advance(2.0);
  EXPECT_EQ(CurrentGame::money(), left);
  EXPECT_EQ(pile->totalMoney(), 170);
  EXPECT_EQ(Shown(pile), 34);
  EXPECT_EQ(FlyingBills(), 0);  // the flown bills are gone

  WalkOn(pile);
  // A step of 10 again.
  EXPECT_EQ(CreditsOver(0.05, left), (std::vector<int>{10}));
  WalkAway();
  EXPECT_EQ(pile->totalMoney(), 160);
}

// The collection runs on the player who walked on: stopping all of the player's routines (as getting into a
// vehicle does) stops it while the player still stands there; a pile that is switched off or goes stops it on
// the player.
TEST_F(MoneyPile, TheCollectionRunsOnTheEnteringPlayer) {
  MoneyStackerGeneric* pile = MakePile("Pile");
  world.step();
  pile->AddMoney(200);
  int before = CurrentGame::money();
  WalkOn(pile);
  EXPECT_EQ(CreditsOver(0.15, before), (std::vector<int>{10, 10}));
  walker->StopAllCoroutines();
  EXPECT_FALSE(pile->_moneyCollectRoutine.isRunning());
  int stopped = CurrentGame::money();
  // Collection starts on entering the trigger, so a player who merely stays inside does not
  // restart it; the test has to walk away and come back.
  world.advance(1.0);
  EXPECT_EQ(CurrentGame::money(), stopped) << "the player stands on the pile, but its routines were stopped";
  EXPECT_EQ(pile->totalMoney(), 180);

  WalkAway();
  WalkOn(pile);
  // The handle is copied because the pile is about to be switched off or destroyed, and after that
  // its own field can't be relied on to tell whether the routine ended.
  RoutineHandle collecting = pile->_moneyCollectRoutine;
  pile->gameObject()->SetActive(false);
  EXPECT_FALSE(collecting.isRunning()) << "a pile switched off stops its collection on the player";
  pile->gameObject()->SetActive(true);

  WalkAway();
  WalkOn(pile);
  collecting = pile->_moneyCollectRoutine;
  world.scene->Destroy(pile->gameObject());
  // Destruction is carried out during the frame, unlike SetActive(false) above, which has to stop
  // the routine immediately.
  world.step();
  EXPECT_FALSE(collecting.isRunning()) << "the routine on the player ended with the pile";
  int after = CurrentGame::money();
  world.advance(0.5);
  EXPECT_EQ(CurrentGame::money(), after);
}

// A collection is one flow between two stored values: the pile and the balance are written together, about once a
// game second while it lasts (at any frame rate) and whenever it ends, so a kill finds every bill either in the
// pile or in the balance, and what it loses of a collection in progress is still in the pile.
TEST_F(MoneyPile, ACollectionWritesThePileAndTheBalanceTogetherAboutOnceASecond) {
  struct Case {
    const char* name;
    float fps;
    std::function<void(MoneyStackerGeneric*)> end;
  };
  const Case cases[] = {
      {"the player walks away", 60, [this](MoneyStackerGeneric*) { WalkAway(); }},
      {"at 30 fps", 30, [this](MoneyStackerGeneric*) { WalkAway(); }},
      {"at 375 fps", 375, [this](MoneyStackerGeneric*) { WalkAway(); }},
      {"the player gets into a vehicle", 60,
       [this](MoneyStackerGeneric*) {
         StoreBatch frame;  // during a frame, as the vehicle does it
         walker->StopAllCoroutines();
       }},
      {"the pile goes", 60,
       [this](MoneyStackerGeneric* pile) {
         world.scene->Destroy(pile->gameObject());
         world.step();
       }},
      {"the game loses focus", 60,
       [](MoneyStackerGeneric*) {
         StoreBatch notification;
         Stored::FlushAll();
       }},
      {"the pile is emptied", 60, [this](MoneyStackerGeneric*) { world.advance(2.0); }},
  };
  constexpr int kPut = 990;  // 6 steps of 10, then 31 of 30: the last full step empties the pile
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = "Flow" + std::to_string(n++);
    auto owned = std::make_unique<CommitLog>("MoneyStacker_" + name + "_total_money");
    CommitLog* log = owned.get();
    Store::Set(std::move(owned));
    MoneyStackerGeneric* pile = MakePile(name);
    world.step();
    pile->AddMoney(kPut);
    const int conserved = CurrentGame::money() + kPut;
    WalkOn(pile);
    float dt = 1.0f / c.fps;
    int writesBefore = log->moneyWrites;
    world.step(static_cast<int>(std::lround(2.5 / dt)), dt);  // 2.5 s: 27 steps, about 760 collected
    ASSERT_GT(pile->totalMoney(), 0) << "still collecting";
    int writes = log->moneyWrites - writesBefore;
    EXPECT_GE(writes, 2) << "written while it lasts";
    EXPECT_LE(writes, 3) << "at most about once a game second (27 steps)";
    // A kill now: the collection since the last write is still in the pile.
    EXPECT_GE(log->commits.back().other, pile->totalMoney());
    EXPECT_LE(log->commits.back().money, CurrentGame::money());

    c.end(pile);
    ASSERT_FALSE(log->commits.empty());
    for (size_t i = 0; i < log->commits.size(); ++i)
      EXPECT_EQ(log->commits[i].other + log->commits[i].money, conserved) << "commit " << i;
    EXPECT_EQ(log->commits.back().money, CurrentGame::money()) << "the flow's end is written";
    EXPECT_FALSE(CurrentGame::storedMoney().pending());
    if (world.scene->Find(name)) {
      EXPECT_EQ(log->commits.back().other, pile->totalMoney());
      WalkAway();
      world.scene->Destroy(pile->gameObject());
      world.step();
    }
  }
}

// A body tagged "Player" without a Player has nothing to host the collection: a warning, and no payment.
TEST_F(MoneyPile, ATaggedBodyWithoutAPlayerIsNotPaid) {
  MoneyStackerGeneric* pile = MakePile("Pile");
  // Removes the Player component alone; the body, its collider and its tag remain, so the trigger
  // still reacts to it.
  world.scene->Destroy(walker);
  world.step();
  pile->AddMoney(50);
  int before = CurrentGame::money();
  LogCapture log;
  // WalkOn can't be used here, since it insists that a collection starts.
  player->transform()->setPosition(pile->transform()->position());
  world.advance(0.5);
  EXPECT_EQ(CurrentGame::money(), before);
  EXPECT_EQ(pile->totalMoney(), 50);
  // One warning for the entry, not one per frame of the half second spent on the pile.
  EXPECT_EQ(log.CountText("is tagged \"Player\" but carries no Player"), 1);
}

}  // namespace
