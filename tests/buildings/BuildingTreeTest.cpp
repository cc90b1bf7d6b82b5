// The tree of buildings: reveals and camera focuses, activators, the construction report, upgrade
// constructors, the appear animation, the root created by Floors and the load cascade.
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "framework/main/buildings/Activators.h"
#include "core/UnlockRequests.h"
#include "support/GameWorld.h"
#include "core/GameManager.h"
#include "framework/base/buildings/IIndexedMachine.h"
#include "framework/base/upgrades/IUpgradable.h"
#include "framework/main/buildings/Building.h"
#include "framework/main/buildings/Floors.h"
#include "platform/log/Log.h"
#include "platform/services/AnalyticsSinks.h"

using Velmor::Engines::Dravik::Base::ConstructorBase;
using Velmor::Engines::Dravik::Main::Constructor;
using Velmor::Engines::Dravik::Main::ConstructorDependency;
using Velmor::Engines::Dravik::Main::EventActivator;
using Velmor::Engines::Dravik::Main::GameObjectActivationController;
using Velmor::Engines::Dravik::Main::GameObjectActivator;
using Velmor::Engines::Dravik::Main::MoneyInteractor;
using Velmor::Engines::Dravik::Main::Shop;
using nlohmann::json;
using Velmor::Engines::Dravik::Main::Floors;
using Velmor::Engines::Dravik::Main::IndexedConstructor;
using Velmor::Engines::Dravik::Main::UpgradeConstructor;

// A machine that counts its upgrades.
class TestUpgradable : public Behaviour, public Velmor::Engines::Dravik::Base::IUpgradable {
  REFLECT(TestUpgradable, Behaviour)
 public:
  // The count lives in the component and is not stored, so a new scene starts it at 0. After a
  // restart, anything above 0 would mean that replaying the purchase had called Upgrade() again.
  int upgrades = 0;
  void Upgrade() override { ++upgrades; }
  // Does nothing because this machine has no level to restore, which leaves Upgrade() as the one
  // thing that can move the count.
  void LoadUpgrades() override {}
};
REGISTER_TYPE(TestUpgradable) {}

// A machine that takes its number from the constructor that builds it.
class TestIndexedMachine : public Behaviour, public Velmor::Engines::Dravik::Base::IIndexedMachine {
  REFLECT(TestIndexedMachine, Behaviour)
 public:
  // Minus one stands for a machine that was never numbered. The test expects 2, so a build that
  // skips SetMachineIndex() shows up as a mismatch.
  int number = -1;
  void SetMachineIndex(int index) override { number = index; }
};
// The Lane template names this type in its JSON, so it must stay registered under that name to be
// created from the file. TestUpgradable is added in code and exposes no fields.
REGISTER_TYPE(TestIndexedMachine) { t.Field("number", &TestIndexedMachine::number); }

namespace {

// Picks the construction reports out of the captured analytics lines and keeps them in the order
// they were sent, so index 0 is the earliest. A line that is not valid JSON makes json::parse
// throw, which fails the calling test.
std::vector<json> ConstructionEvents() {
  std::vector<json> out;
  for (auto& l : AnalyticsSinks::Lines()) {
    json j = json::parse(l);
    // On a non-const json, operator[] adds a null for a missing key. A line without "sdk" or
    // "event" therefore compares unequal and is passed over instead of raising an error.
    if (j["sdk"] == "publisher" && j["event"] == "Construction") out.push_back(j);
  }
  return out;
}

// Records the log for as long as the object lives. The listener holds `this`, so the object must
// stay where it was created and must be unregistered before it dies, which the destructor does. A
// copy would share the listener id while its own `lines` received nothing.
class LogLines {
 public:
  LogLines() {
    id_ = Log::AddListener([this](LogLevel, const std::string& l) { lines.push_back(l); });
  }
  ~LogLines() { Log::RemoveListener(id_); }
  int count(const std::string& part) const {
    int n = 0;
    // Adds 1 per line that contains the text, however often it occurs there, because the
    // comparison yields a bool. The result is a number of lines, not of occurrences.
    for (auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }
  std::vector<std::string> lines;

 private:
  int id_;
};

class BuildingTree : public ::testing::Test {
 protected:
  // The analytics lines are static and outlive the fixture's world, so without this a test would
  // also count the reports of the test that ran before it.
  void SetUp() override { AnalyticsSinks::ClearLines(); }
  GameWorld world;
};

// A and C open at once; B needs both.
struct Diamond {
  // These pointers refer to objects of the current scene and own nothing. After world.Restart()
  // they are stale, and a new Diamond has to be made.
  Shop* shop;
  CameraFocusManager* focus;
  Constructor *a, *b, *c;
  MoneyInteractor *za, *zb, *zc;
};
// Builds the tree bottom up: constructors, the dependency of B on A and C, the focus flag, then a
// zone of price 10 on each. Init comes last so that the shop finds the complete tree. Calling this
// again after a restart gives the same names and so the same save keys.
Diamond MakeDiamond(GameWorld& w, bool focusB = true) {
  Diamond d{};
  d.shop = w.MakeShop("Shop");
  d.focus = w.MakeFocusManager();
  d.a = w.MakeConstructor(d.shop->gameObject(), "A");
  d.c = w.MakeConstructor(d.shop->gameObject(), "C");
  d.b = w.MakeConstructor(d.shop->gameObject(), "B", {d.a, d.c});
  d.b->focusWhenUnlocked = focusB;
  d.za = w.MakePayZone(d.a, 10);
  d.zc = w.MakePayZone(d.c, 10);
  d.zb = w.MakePayZone(d.b, 10);
  // The name given here starts the save keys of the tree: B's focus mark is stored as
  // "Shop_B_focused". A different name would make the second start miss what the first one saved.
  d.shop->Init(nullptr, "Shop", false);
  return d;
}

}  // namespace

TEST_F(BuildingTree, TwoDependenciesRevealOnlyWhenBothAreBuiltWithOneFocusInTheLifeOfTheSave) {
  Diamond d = MakeDiamond(world);
  world.step();
  EXPECT_TRUE(d.a->gameObject()->activeSelf());
  EXPECT_TRUE(d.c->gameObject()->activeSelf());
  EXPECT_FALSE(d.b->gameObject()->activeSelf());
  EXPECT_TRUE(d.focus->history.empty()) << "constructors visible from the start never ask for a focus";

  // Building through the zone with true stands in for a live purchase, so the test needs neither a
  // player standing there nor a balance to pay from.
  d.za->Build(true);
  world.step();
  EXPECT_FALSE(d.b->gameObject()->activeSelf()) << "one of two dependencies is not enough";
  EXPECT_TRUE(d.focus->history.empty());

  d.zc->Build(true);
  world.step();
  EXPECT_TRUE(d.b->gameObject()->activeSelf());
  ASSERT_EQ(d.focus->history.size(), 1u);
  // The history keeps handles rather than raw pointers, so the target can come back null if its
  // object is gone. That is why the parent is read only after a null check.
  GameObject* target = d.focus->history[0].get();
  EXPECT_TRUE(target == d.b->gameObject() || (target && target->parent() == d.b->gameObject()))
      << "the focus goes to the revealed constructor (or its zone)";
  // The mark is kept in the store and not in the scene, so it is still there after the restart
  // below, where the new focus manager begins with an empty history.
  EXPECT_EQ(world.store().GetInt("Shop_B_focused", 0), 1);
  d.shop->RefreshConstructors();
  d.shop->RefreshConstructors();
  EXPECT_EQ(d.focus->history.size(), 1u) << "later refreshes do not ask again";

  // The next start replays A and C at load: B shows again, with no second focus.
  world.Restart();
  // Nobody calls Build() in this second half. A and C can be built only through what their zones
  // saved under the same keys, and B, never paid for, has to come back visible but unbuilt.
  Diamond again = MakeDiamond(world);
  world.step();
  EXPECT_TRUE(again.a->isBuilt());
  EXPECT_TRUE(again.c->isBuilt());
  EXPECT_TRUE(again.b->gameObject()->activeSelf());
  EXPECT_FALSE(again.b->isBuilt());
  EXPECT_TRUE(again.focus->history.empty());
}

// Focus requests go through core to the scene's manager while there is one: a request made without a manager is
// dropped (a manager that comes later does not fly to it), and a manager that goes stops serving.
TEST_F(BuildingTree, FocusRequestsReachOnlyALiveManager) {
  GameObject* early = world.Create("Early");
  UnlockRequests::Request(early);
  CameraFocusManager* focus = world.MakeFocusManager();
  EXPECT_TRUE(focus->history.empty());
  GameObject* area = world.Create("Area");
  UnlockRequests::Request(area);
  ASSERT_EQ(focus->history.size(), 1u);
  EXPECT_EQ(focus->history[0].get(), area);
  // From here on `focus` must not be used, because its object goes away. The step gives the
  // destruction a frame to complete before the server is checked.
  world.scene->Destroy(focus->gameObject());
  world.step();
  EXPECT_EQ(UnlockRequests::server(), nullptr);
  // No expectation follows because the manager's history can no longer be read. The check is that
  // the call returns without touching the destroyed manager.
  UnlockRequests::Request(area);  // nothing left to serve it
}

TEST_F(BuildingTree, WithoutFocusWhenUnlockedARevealNeitherFocusesNorWritesTheKey) {
  Diamond d = MakeDiamond(world, false);
  world.step();
  d.za->Build(true);
  d.zc->Build(true);
  world.step();
  EXPECT_TRUE(d.b->gameObject()->activeSelf());
  EXPECT_TRUE(d.focus->history.empty());
  // Asks for the key itself rather than its value: a stored 0 would read the same as a missing key
  // through GetInt with a default of 0, but would still be an unwanted write.
  EXPECT_FALSE(world.store().HasKey("Shop_B_focused"));
}

TEST_F(BuildingTree, ActivatorsSwitchTheirObjectsAndTheControllerIgnoresItsArguments) {
  GameObject* x = world.Create("X");
  GameObject* y = world.Create("Y");
  GameObject* host = world.Create("Host");
  auto* controller = host->AddComponent<GameObjectActivationController>();
  // The null entry stands for a list slot left empty. Switching the list has to pass over it and
  // still reach X.
  controller->activateObjects = {x, nullptr};
  controller->deactivateObjects = {y};
  struct Case {
    const char* what;
    std::function<void()> call;
    bool xActive, yActive;
  };
  // Both Prepare calls must give the unbuilt state (X off, Y on) and both Activate calls the built
  // one (X on, Y off). Running each method with opposite arguments proves that the method alone
  // decides.
  const Case cases[] = {
      {"Prepare(false)", [&] { controller->Prepare(false); }, false, true},
      {"Prepare(true)", [&] { controller->Prepare(true); }, false, true},
      {"Activate(true, true)", [&] { controller->Activate(true, true); }, true, false},
      {"Activate(false, false)", [&] { controller->Activate(false, false); }, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Start from the opposite of what is expected, so each call has to do its work.
    x->SetActive(!c.xActive);
    y->SetActive(!c.yActive);
    c.call();
    EXPECT_EQ(x->activeSelf(), c.xActive);
    EXPECT_EQ(y->activeSelf(), c.yActive);
  }

  auto* activator = host->AddComponent<GameObjectActivator>();
  activator->objects = {x};
  activator->Prepare(false);
  EXPECT_FALSE(x->activeSelf());
  // The two arguments are opposite in this call and in the next one, so the results show which of
  // them counts: (true, false) switches X on and (false, true) switches it off, hence the first.
  activator->Activate(true, false);
  EXPECT_TRUE(x->activeSelf());
  activator->Activate(false, true);
  EXPECT_FALSE(x->activeSelf()) << "the plain activator follows the state";
}

TEST_F(BuildingTree, ConstructorInitHidesBuiltStateObjectsAndBuildShowsThem) {
  Shop* shop = world.MakeShop();
  Constructor* a = world.MakeConstructor(shop->gameObject(), "A");
  GameObject* built = world.Create("Built", a->gameObject());
  GameObject* ghost = world.Create("Ghost", a->gameObject());
  auto* ctl = a->gameObject()->AddComponent<GameObjectActivationController>();
  ctl->activateObjects = {built};
  ctl->deactivateObjects = {ghost};
  // The ghost starts switched off and `built` starts on, the reverse of the unbuilt state. Init
  // therefore has to change both, and the checks after it could not pass if it did nothing.
  ghost->SetActive(false);
  MoneyInteractor* zone = world.MakePayZone(a, 5);
  shop->Init(nullptr, "Shop", false);
  EXPECT_FALSE(built->activeSelf());
  EXPECT_TRUE(ghost->activeSelf());
  world.step();
  // The checks follow with no frame in between, so the objects have to be switched inside Build()
  // itself.
  zone->Build(true);
  EXPECT_TRUE(built->activeSelf());
  EXPECT_FALSE(ghost->activeSelf());
}

TEST_F(BuildingTree, ALiveBuildReportsOncePerEventActivatorAndAReplayReportsNothing) {
  LogLines log;
  // Runs once per launch with identical names. The second run therefore reads the keys that the
  // first one wrote and finds A already paid.
  auto make = [&] {
    Shop* shop = world.MakeShop("Shop");
    Constructor* a = world.MakeConstructor(shop->gameObject(), "A");
    a->gameObject()->AddComponent<EventActivator>();
    // A second reporter on the same constructor. One purchase then counts as two constructions,
    // which shows that the total follows the activators and not the buildings.
    a->gameObject()->AddComponent<EventActivator>();
    MoneyInteractor* z = world.MakePayZone(a, 10);
    shop->Init(nullptr, "Shop", false);
    return z;
  };
  MoneyInteractor* zone = make();
  world.step();
  zone->Build(true);
  EXPECT_EQ(GameManager::TotalConstructionsBought(), 2);
  EXPECT_EQ(log.count("[VELMOR][ANALYTICS] Construction built: Shop_A Animate: True"), 2);
  auto events = ConstructionEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["parameters"]["building"], "Shop_A");
  // The totals run 1, then 2, so the counter is raised before each event is sent and an event
  // includes the construction it reports.
  EXPECT_EQ(events[0]["parameters"]["total_constructions"], 1);
  EXPECT_EQ(events[1]["parameters"]["total_constructions"], 2);

  world.Restart();
  // The listener and the analytics lines both carry on across the restart. Clearing them means
  // that whatever is found afterwards was reported by the replay.
  log.lines.clear();
  AnalyticsSinks::ClearLines();
  make();
  world.step(3);
  EXPECT_EQ(GameManager::TotalConstructionsBought(), 2);
  EXPECT_EQ(log.count("Construction built"), 0);
  EXPECT_TRUE(ConstructionEvents().empty());
}

// A count at the int limit stays there (an overflow aborts the sanitizer build); a negative one, which only a
// damaged save holds, counts on from 0.
TEST_F(BuildingTree, TheConstructionCountStopsAtTheIntLimitAndADamagedOneCountsFromZero) {
  constexpr int kMax = std::numeric_limits<int>::max();
  // Pairs of stored count and count after one purchase. The largest int has no room for one more
  // and stays as it is; -7 is treated as 0 and becomes 1.
  for (auto [stored, after] : {std::pair{kMax, kMax}, std::pair{-7, 1}}) {
    world.Restart();
    // Wipes the paid mark that the previous round left for A. With it still there, A would already
    // be built at load and the live purchase under test would not take place.
    world.store().DeleteAll();
    world.store().SetInt("total-construction-count", stored);
    AnalyticsSinks::ClearLines();
    Shop* shop = world.MakeShop("Shop");
    Constructor* a = world.MakeConstructor(shop->gameObject(), "A");
    a->gameObject()->AddComponent<EventActivator>();
    MoneyInteractor* zone = world.MakePayZone(a, 10);
    shop->Init(nullptr, "Shop", false);
    world.step();
    zone->Build(true);
    EXPECT_EQ(GameManager::TotalConstructionsBought(), after) << stored;
    auto events = ConstructionEvents();
    ASSERT_EQ(events.size(), 1u) << stored;
    EXPECT_EQ(events[0]["parameters"]["total_constructions"], after) << stored;
  }
}

TEST_F(BuildingTree, AnUpgradeConstructorRaisesItsUpgradeOnlyWhenBoughtLive) {
  world.WriteTemplate("Shed", R"({ "name": "Shed", "components": [ { "type": "Building" } ] })");
  auto make = [&] {
    Shop* shop = world.MakeShop("Shop");
    GameObject* tank = world.Create("Tank", shop->gameObject());
    auto* upgradable = tank->AddComponent<TestUpgradable>();
    // The constructor is placed below the tank, and no field set here points at the machine. The
    // position in the hierarchy is the one link the test provides between the purchase and what it
    // upgrades.
    GameObject* g = world.Create("TankUpgrade", tank);
    auto* c = g->AddComponent<UpgradeConstructor>();
    c->constructionPrefab.name = "Shed";
    g->AddComponent<Velmor::Engines::Dravik::Main::UpgradeActivator>();
    MoneyInteractor* z = world.MakePayZone(c, 10);
    shop->Init(nullptr, "Shop", false);
    return std::pair{upgradable, z};
  };
  auto [upgradable, zone] = make();
  world.step();
  zone->Build(true);
  EXPECT_EQ(upgradable->upgrades, 1);

  world.Restart();
  auto [again, zone2] = make();
  world.step();
  EXPECT_EQ(again->upgrades, 0) << "the upgradable restores its own level";
  // The name appears twice because the building is created below its constructor and named after
  // it: the first TankUpgrade is the constructor, the second is the Shed.
  EXPECT_NE(world.scene->FindIncludingInactive("Shop/Tank/TankUpgrade/TankUpgrade"), nullptr)
      << "the nested building is still created";
}

namespace {
// A hut with a trigger that is on at Init, a wall collider that is off, and a constructor with its zone.
const char* kHut = R"({ "name": "Hut", "components": [ { "type": "Building", "appearDuration": 0.5 } ],
  "children": [
    { "name": "Door", "components": [ { "type": "BoxCollider", "isTrigger": true } ] },
    { "name": "Wall", "components": [ { "type": "BoxCollider", "enabled": false } ] },
    { "name": "Inner", "components": [ { "type": "Constructor" } ],
      "children": [ { "name": "Zone", "components": [
        { "type": "BoxCollider", "isTrigger": true },
        { "type": "MoneyInteractor", "isPermanent": true, "moneyAmount": 10 } ] } ] } ] })";
}  // namespace

TEST_F(BuildingTree, DuringTheAppearAnimationTriggersAndScriptsAreOffAndAfterItTheyReturnToTheirFlags) {
  world.WriteTemplate("Hut", kHut);
  auto make = [&] {
    Shop* shop = world.MakeShop("Shop");
    Constructor* a = world.MakeConstructor(shop->gameObject(), "A");
    a->constructionPrefab.name = "Hut";
    MoneyInteractor* z = world.MakePayZone(a, 10);
    shop->Init(nullptr, "Shop", false);
    return z;
  };
  MoneyInteractor* zone = make();
  world.step();
  zone->Build(true);
  GameObject* hut = world.scene->FindIncludingInactive("Shop/A/A");
  ASSERT_NE(hut, nullptr) << "the nested building is named after its constructor";
  // The components are looked up while the template's names still hold. The inner zone is renamed
  // once it starts, and the path "Inner/Zone" would then find nothing.
  auto* door = hut->FindChild("Door")->GetComponent<BoxCollider>();
  auto* wall = hut->FindChild("Wall")->GetComponent<BoxCollider>();
  auto* innerZone = hut->FindChild("Inner/Zone")->GetComponent<MoneyInteractor>();
  // Read before any frame has run: Build() itself has to set the scale to zero, or the hut would
  // be seen at full size for a moment.
  EXPECT_EQ(hut->transform()->localScale(), Vec3(0, 0, 0));

  world.advance(0.1);
  EXPECT_GT(hut->transform()->localScale().x, 0.1f);
  EXPECT_LT(hut->transform()->localScale().x, 0.99f);
  // Now 0.25 s into an animation of 0.5 s. The scale is already above 1 here, so it does not grow
  // steadily towards its end value, and an upper bound of 1 would be wrong.
  world.advance(0.15);
  EXPECT_FALSE(door->enabled());
  EXPECT_FALSE(wall->enabled());
  EXPECT_FALSE(innerZone->enabled());
  EXPECT_GT(hut->transform()->localScale().x, 1.02f) << "it rises past its size on its bounce";
  EXPECT_FALSE(innerZone->hasStarted()) << "a zone switched off does not load";

  // Brings the total to 0.55 s, just past the 0.5 s of the template, so the scale must have
  // settled at exactly 1 and the switched-off components must be back.
  world.advance(0.3);
  EXPECT_EQ(hut->transform()->localScale(), Vec3(1, 1, 1));
  EXPECT_TRUE(door->enabled());
  EXPECT_FALSE(wall->enabled()) << "a collider that was off at Init stays off";
  EXPECT_TRUE(innerZone->enabled());
  // The zone was switched on only now and needs a frame to start, which is when it takes its name
  // and key. The key joins shop, outer constructor and renamed zone: Shop, A, Inner_interactor,
  // then "_money".
  world.step();
  EXPECT_EQ(innerZone->gameObject()->name, "Inner_interactor");
  EXPECT_EQ(innerZone->moneyKey(), "Shop_A_Inner_interactor_money");

  // Replayed at the next start: no animation, everything on at once.
  world.Restart();
  make();
  world.step();
  // The earlier pointer belonged to the scene that Restart() dropped, so the hut has to be looked
  // up again before it is used.
  hut = world.scene->FindIncludingInactive("Shop/A/A");
  ASSERT_NE(hut, nullptr);
  EXPECT_EQ(hut->transform()->localScale(), Vec3(1, 1, 1));
  EXPECT_TRUE(hut->FindChild("Door")->GetComponent<BoxCollider>()->enabled());
}

TEST_F(BuildingTree, FloorsCreatesOnlyTheFirstShopAndItsNameStartsEveryKey) {
  world.WriteTemplate("First", R"({ "name": "First", "position": [3, 0, 4], "components": [ { "type": "Shop" } ],
    "children": [ { "name": "A", "components": [ { "type": "Constructor" } ],
      "children": [ { "name": "Zone", "components": [ { "type": "BoxCollider", "isTrigger": true },
        { "type": "MoneyInteractor", "isPermanent": true, "moneyAmount": 10 } ] } ] } ] })");
  world.WriteTemplate("Second", R"({ "name": "Second", "components": [ { "type": "Shop" } ] })");
  auto* floors = world.Create("Floors")->AddComponent<Floors>();
  // The list is filled before the first frame, because the shop is created during the step that
  // follows.
  floors->shops = {TemplateRef{"First", {}}, TemplateRef{"Second", {}}};
  world.step();
  GameObject* root = world.scene->Find("First");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->parent(), nullptr);
  EXPECT_EQ(root->transform()->position(), Vec3(3, 0, 4)) << "at the template's own placement";
  EXPECT_EQ(world.scene->FindIncludingInactive("Second"), nullptr);
  // Inactive objects are included, so a second shop that was created but hidden would be caught as
  // well.
  EXPECT_EQ(world.scene->FindObjectsOfType<Shop>(true).size(), 1u);
  auto* zone = root->GetComponentInChildren<MoneyInteractor>(true);
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->storageKey(), "First_A_interactor");
  EXPECT_EQ(Floors::TemplateName(TemplateRef{"areas/OilShop", {}}), "OilShop");
}

// A chain of three saved as paid, in a nested building: the whole world is back after the first frame.
TEST_F(BuildingTree, TheLoadCascadeRebuildsASavedChainInTheFirstFrameWithoutReports) {
  world.WriteTemplate("Chain", R"({ "name": "Chain", "components": [ { "type": "Shop" } ],
    "children": [
      { "name": "A", "components": [ { "type": "Constructor", "constructionPrefab": "template:Hut" },
                                     { "type": "EventActivator" } ],
        "children": [ { "name": "Zone", "components": [ { "type": "BoxCollider", "isTrigger": true },
          { "type": "MoneyInteractor", "isPermanent": true, "moneyAmount": 10 } ] } ] },
      { "name": "B", "components": [ { "type": "Constructor" }, { "type": "EventActivator" },
                                     { "type": "ConstructorDependency", "constructors": ["ref:../A"] } ],
        "children": [ { "name": "Zone", "components": [ { "type": "BoxCollider", "isTrigger": true },
          { "type": "MoneyInteractor", "isPermanent": true, "moneyAmount": 10 } ] } ] },
      { "name": "C", "components": [ { "type": "Constructor" }, { "type": "EventActivator" },
                                     { "type": "ConstructorDependency", "constructors": ["ref:../B"] } ],
        "children": [ { "name": "Zone", "components": [ { "type": "BoxCollider", "isTrigger": true },
          { "type": "MoneyInteractor", "isPermanent": true, "moneyAmount": 10 } ] } ] } ] })");
  world.WriteTemplate("Hut", kHut);
  LogLines log;
  // A stored 0 means that nothing is left to pay. The key for Inner runs through A, because that
  // zone exists only inside the hut that A creates.
  for (const char* key : {"Chain_A_interactor_money", "Chain_B_interactor_money", "Chain_C_interactor_money",
                          "Chain_A_Inner_interactor_money"})
    world.store().SetInt(key, 0);
  // Matches the three EventActivators on A, B and C. Inner has none, so four constructors get
  // built while the count stays at 3 and needs no correction.
  world.store().SetInt("total-construction-count", 3);
  world.Create("Floors")->AddComponent<Floors>()->shops = {TemplateRef{"Chain", {}}};
  // A single frame has to carry the whole chain: A builds and creates the hut with Inner, which
  // frees B, which in turn frees C. Each zone must load and build within the frame in which it is
  // revealed.
  world.step();
  for (const char* path : {"Chain/A", "Chain/B", "Chain/C", "Chain/A/A/Inner"}) {
    SCOPED_TRACE(path);
    GameObject* g = world.scene->FindIncludingInactive(path);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->GetComponent<ConstructorBase>()->isBuilt());
    EXPECT_TRUE(g->activeInHierarchy());
  }
  world.step();
  EXPECT_TRUE(world.scene->FindObjectsOfType<MoneyInteractor>(true).empty()) << "built zones are gone";
  EXPECT_EQ(GameManager::TotalConstructionsBought(), 3) << "a rebuild counts nothing again";
  EXPECT_EQ(log.count("[STORE]"), 0);
  EXPECT_EQ(log.count("Construction built"), 0);
  EXPECT_EQ(log.count("appears"), 0);
  EXPECT_TRUE(ConstructionEvents().empty());
}

// The construction counter is what the saved world shows: a damaged one (a zone saved as unpaid under a counter
// that says it was built, a counter of 2147483647, a negative one) is worked out again from the counted
// constructions standing once the world is rebuilt, with one warning.
TEST_F(BuildingTree, ADamagedConstructionCounterIsWorkedOutFromTheConstructionsStanding) {
  world.WriteTemplate("Pair", R"({ "name": "Pair", "components": [ { "type": "Shop" } ],
    "children": [
      { "name": "A", "components": [ { "type": "Constructor" }, { "type": "EventActivator" } ],
        "children": [ { "name": "Zone", "components": [ { "type": "BoxCollider", "isTrigger": true },
          { "type": "MoneyInteractor", "isPermanent": true, "moneyAmount": 10 } ] } ] },
      { "name": "B", "components": [ { "type": "Constructor" }, { "type": "EventActivator" } ],
        "children": [ { "name": "Zone", "components": [ { "type": "BoxCollider", "isTrigger": true },
          { "type": "MoneyInteractor", "isPermanent": true, "moneyAmount": 10 } ] } ] } ] })");
  // A is saved as paid and B has no entry, so one counted construction stands and the right count
  // is 1 in all four rounds. Only the stored 1 agrees with that; 18, the largest int and -5 must
  // each be replaced with a warning.
  for (auto [stored, warned] : {std::pair{1, false}, std::pair{18, true}, std::pair{std::numeric_limits<int>::max(), true},
                                std::pair{-5, true}}) {
    SCOPED_TRACE(stored);
    world.Restart();
    world.store().DeleteAll();
    world.store().SetInt("Pair_A_interactor_money", 0);
    world.store().SetInt("total-construction-count", stored);
    LogLines log;
    world.Create("Floors")->AddComponent<Floors>()->shops = {TemplateRef{"Pair", {}}};
    world.step(2);
    EXPECT_EQ(world.store().GetInt("total-construction-count"), 1);
    // The semicolon after the number is part of the search, so that a value is matched whole:
    // "holds 1;" does not match a line that says "holds 18;".
    EXPECT_EQ(log.count("\"total-construction-count\" holds " + std::to_string(stored) + ";"), warned ? 1 : 0);
    EXPECT_EQ(log.count("; 1 is used (the counted constructions standing)"), warned ? 1 : 0);
  }
}

// An indexed constructor numbers the machine in the building it creates, bought live or rebuilt at a start.
TEST_F(BuildingTree, AnIndexedConstructorNumbersTheMachineItBuilds) {
  world.WriteTemplate("Lane", R"({ "name": "Lane", "components": [ { "type": "Building" } ],
    "children": [ { "name": "Machine", "components": [ { "type": "TestIndexedMachine" } ] } ] })");
  // Both rounds share one scene, so each shop has its own name. That keeps the object paths and
  // save keys apart, and the second zone does not find itself already paid.
  for (bool live : {true, false}) {
    Shop* shop = world.MakeShop(live ? "LiveShop" : "LoadedShop");
    GameObject* g = world.Create("Lane_2", shop->gameObject());
    auto* c = g->AddComponent<IndexedConstructor>();
    c->constructionPrefab.name = "Lane";
    c->machineIndex = 2;
    MoneyInteractor* z = world.MakePayZone(c, 10);
    shop->Init(nullptr, shop->gameObject()->name, false);
    world.step();
    // True builds as a live purchase and false as a replay at load. The index has to reach the
    // machine by both routes, since the nested building is created anew each time.
    z->Build(live);
    world.step();
    GameObject* m = world.scene->FindIncludingInactive(shop->gameObject()->name + "/Lane_2/Lane_2/Machine");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetComponent<TestIndexedMachine>()->number, 2) << (live ? "bought live" : "built at load");
  }
}
