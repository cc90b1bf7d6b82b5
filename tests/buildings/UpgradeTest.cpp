// Stat upgrades: persisted item levels, level methods called by name on marked classes, replay at start.
#include <gtest/gtest.h>

#include "framework/main/buildings/Activators.h"
#include "support/GameWorld.h"
#include "framework/main/upgrades/Upgrader.h"

using Velmor::Engines::Dravik::Main::Shop;
using Velmor::Engines::Dravik::Main::MethodItemConfig;
using Velmor::Engines::Dravik::Main::UpgradeItem;
using Velmor::Engines::Dravik::Main::UpgradeItemInfo;
using Velmor::Engines::Dravik::Main::Upgrader;

// A crew whose level method lives in a marked base class.
class TestLevelBase : public Behaviour {
  // SetLevel is declared only in this class, so a call that reaches a subclass proves the lookup
  // also covers inherited methods.
  REFLECT(TestLevelBase, Behaviour)
 public:
  // Arguments in the order they came in. Comparing the whole vector checks the number of calls and
  // their order as well as the values.
  std::vector<int> levels;
  void SetLevel(int level) { levels.push_back(level); }
};
class TestMarkedCrew : public TestLevelBase {
  REFLECT(TestMarkedCrew, TestLevelBase)
};
class TestUnmarkedCrew : public TestLevelBase {
  REFLECT(TestUnmarkedCrew, TestLevelBase)
};
// The method is registered on the base alone; neither subclass repeats it.
REGISTER_TYPE(TestLevelBase) {
  t.Configurable();
  t.Method("SetLevel", &TestLevelBase::SetLevel);
}
REGISTER_TYPE(TestMarkedCrew) { t.Configurable(); }
// Left without Configurable() on purpose: the marker on the base does not carry over to a
// subclass, and the first test expects no call to reach this class.
REGISTER_TYPE(TestUnmarkedCrew) {}

namespace {

class Upgrades : public ::testing::Test {
 protected:
  // The framework builds a new fixture for each test, so objects and listeners from one test are
  // not there in the next.
  GameWorld world;
};

// Builds an upgrade whose titles count from 1 while levels count from 0: with 3 steps, level 0
// offers "step 1", level 2 offers "step 3", and level 3 is past the end. An empty objectName
// leaves the object open, so the class alone decides who is called.
UpgradeItem Item(const std::string& id, const std::string& type, int steps, const std::string& objectName = "") {
  UpgradeItem item;
  item.id = id;
  for (int i = 0; i < steps; ++i) item.infos.push_back(UpgradeItemInfo{"step " + std::to_string(i + 1), {}, 100 * (i + 1), -1});
  item.methodConfig = MethodItemConfig{objectName, type, "SetLevel"};
  return item;
}

}  // namespace

TEST_F(Upgrades, TheLevelMethodIsCalledOnMarkedClassesOnlyInheritedMethodsIncluded) {
  GameObject* group = world.Create("Group");
  auto* crew = world.Create("Crew", group)->AddComponent<TestMarkedCrew>();
  auto* other = world.Create("Other")->AddComponent<TestMarkedCrew>();
  GameObject* sleeping = world.Create("Sleeping");
  // Lies under an object that is switched off below. The lookup by class must still reach it, so a
  // sleeping crew does not miss a level.
  auto* asleep = world.Create("Crew", sleeping)->AddComponent<TestMarkedCrew>();
  sleeping->SetActive(false);
  auto* plain = world.Create("Plain")->AddComponent<TestUnmarkedCrew>();
  Shop* shop = world.MakeShop();
  auto* upgrader = world.Create("Upgrades", shop->gameObject())->AddComponent<Upgrader>();
  world.step();

  struct Case {
    const char* what;
    MethodItemConfig config;
    std::vector<TestLevelBase*> called;
  };
  // The class name is compared exactly. TestLevelBase is marked and has the method, yet naming it
  // calls nobody, because the objects here are of its subclasses. A method that does not exist is
  // simply not called.
  const Case cases[] = {
      {"marked class, any object", {"", "TestMarkedCrew", "SetLevel"}, {crew, other, asleep}},
      {"unmarked subclass of a marked class", {"", "TestUnmarkedCrew", "SetLevel"}, {}},
      {"the base's name does not match its subclasses", {"", "TestLevelBase", "SetLevel"}, {}},
      {"by object name", {"Other", "TestMarkedCrew", "SetLevel"}, {other}},
      {"by scene path (active objects)", {"Group/Crew", "TestMarkedCrew", "SetLevel"}, {crew}},
      {"unknown method", {"", "TestMarkedCrew", "Missing"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one item id and one upgrader, and so one storage key. Without this the level
    // 2 stored by one case would still be there when the next begins.
    world.store().DeleteAll();
    for (TestLevelBase* t : {static_cast<TestLevelBase*>(crew), static_cast<TestLevelBase*>(other),
                             static_cast<TestLevelBase*>(asleep), static_cast<TestLevelBase*>(plain)})
      t->levels.clear();
    UpgradeItem item = Item("x", "", 3);
    item.methodConfig = c.config;
    // This item is a local that never joins upgrader->upgrades, so its key is set by hand. It has
    // to come before setCurrentLevel, which stores the level under that key.
    item.SetStorageKey(upgrader);
    item.setCurrentLevel(2);
    for (TestLevelBase* t : {static_cast<TestLevelBase*>(crew), static_cast<TestLevelBase*>(other),
                             static_cast<TestLevelBase*>(asleep), static_cast<TestLevelBase*>(plain)}) {
      // A called crew must hold exactly {2}: going from level 0 straight to 2 makes one call with
      // the new level, not one for each level passed.
      bool expected = std::find(c.called.begin(), c.called.end(), t) != c.called.end();
      EXPECT_EQ(t->levels, expected ? std::vector<int>{2} : std::vector<int>{}) << t->gameObject()->path();
    }
  }
}

TEST_F(Upgrades, ALevelIsStoredAppliedAtOnceAndReplayedAtTheNextStart) {
  // Builds the same scene before and after the restart. The object names must stay the same, since
  // the storage key is made from them, and the item must be added before the step, in which the
  // upgrader starts, sets the key and replays the stored level.
  auto make = [&] {
    auto* crew = world.Create("Crew")->AddComponent<TestMarkedCrew>();
    Shop* shop = world.MakeShop("Shop");
    auto* upgrader = world.Create("Upgrades", shop->gameObject())->AddComponent<Upgrader>();
    upgrader->upgrades.push_back(Item("speed", "TestMarkedCrew", 3));
    world.step();
    return std::pair{crew, upgrader};
  };
  auto [crew, upgrader] = make();
  UpgradeItem& item = upgrader->upgrades[0];
  EXPECT_EQ(upgrader->ownerShop->gameObject()->name, "Shop");
  EXPECT_EQ(item.storageKey, "Shop_Upgrades_speed");
  EXPECT_TRUE(crew->levels.empty()) << "a fresh game calls nothing at start";
  ASSERT_NE(item.info(), nullptr);
  EXPECT_EQ(item.info()->infoTitle, "step 1");

  // One change has three effects to check: the crew is called with 1, the store holds 1 under the
  // item's key plus "_upgrade_level", and the offer moves from "step 1" to "step 2".
  item.setCurrentLevel(item.currentLevel() + 1);
  EXPECT_EQ(crew->levels, std::vector<int>{1});
  EXPECT_EQ(world.store().GetInt("Shop_Upgrades_speed_upgrade_level", 0), 1);
  EXPECT_EQ(item.info()->infoTitle, "step 2");

  // The store outlives the restart, the scene's objects are built anew. From here on only crew2
  // and upgrader2 are used, not the first pair.
  world.Restart();
  auto [crew2, upgrader2] = make();
  EXPECT_EQ(crew2->levels, std::vector<int>{1}) << "the stored level is applied again at start";
  UpgradeItem& again = upgrader2->upgrades[0];
  again.setCurrentLevel(2);
  again.setCurrentLevel(3);
  // The leading 1 is the replay at start; 2 and 3 are the two calls just made.
  EXPECT_EQ(crew2->levels, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(again.info(), nullptr) << "three steps: level 3 offers nothing";
}

// The shop's name is part of the key, so the two items get "North_Upgrades_speed" and
// "South_Upgrades_speed". There is no crew here: only the stored levels matter.
TEST_F(Upgrades, UpgradersOfTheSameNameInTwoShopsKeepSeparateLevels) {
  Shop* north = world.MakeShop("North");
  Shop* south = world.MakeShop("South");
  auto* a = world.Create("Upgrades", north->gameObject())->AddComponent<Upgrader>();
  auto* b = world.Create("Upgrades", south->gameObject())->AddComponent<Upgrader>();
  a->upgrades.push_back(Item("speed", "TestMarkedCrew", 3));
  b->upgrades.push_back(Item("speed", "TestMarkedCrew", 3));
  world.step();
  a->upgrades[0].setCurrentLevel(2);
  EXPECT_EQ(a->upgrades[0].currentLevel(), 2);
  EXPECT_EQ(b->upgrades[0].currentLevel(), 0);
}

TEST_F(Upgrades, ACorruptStoredLevelReadsAsZero) {
  // Written before the upgrader exists, so that its start already meets the bad value. The key is
  // spelled out because there is no item yet to ask for it.
  world.store().SetInt("Shop_Upgrades_speed_upgrade_level", -4);
  auto* crew = world.Create("Crew")->AddComponent<TestMarkedCrew>();
  Shop* shop = world.MakeShop("Shop");
  auto* upgrader = world.Create("Upgrades", shop->gameObject())->AddComponent<Upgrader>();
  upgrader->upgrades.push_back(Item("speed", "TestMarkedCrew", 3));
  world.step();
  // Read as 0, the level counts as a fresh game: no replay with -4, and the first step is on
  // offer.
  EXPECT_TRUE(crew->levels.empty());
  ASSERT_NE(upgrader->upgrades[0].info(), nullptr);
  EXPECT_EQ(upgrader->upgrades[0].info()->infoTitle, "step 1");
}
