/*
 * Checks how a table of field overrides in the scene changes components as the framework creates
 * or names objects. A test fills a FieldsConfig with entries, then triggers it through SetName,
 * InstantiatedObject or VelmorAddComponent; the world's own Create and AddComponent leave the
 * values alone. Entries are matched by class, field and object, and the outcome is read from the
 * component's fields. The last test covers the table's other effect, on the time scale.
 */
#include <gtest/gtest.h>

#include "core/SceneUtility.h"
#include "framework/base/buildings/FieldsConfig.h"
#include "framework/main/buildings/MoneyInteractorAlternativeAnimated.h"
#include "support/TestWorld.h"

using namespace Velmor::Engines::Dravik::Base;

namespace {
// A marked class and an unmarked subclass, like the plain and the animated pay zone.
class TunedZone : public Behaviour {
  REFLECT(TunedZone, Behaviour)
 public:
  // The starting values double as the sign of an untouched field, so a test's override must differ
  // from them.
  int price = 10;
  float speed = 1;
  bool flag = false;
  std::string label = "a";
  Vec3 offset{};
};
class AnimatedTunedZone : public TunedZone {
  REFLECT(AnimatedTunedZone, TunedZone)
};
}  // namespace

REGISTER_TYPE(TunedZone) {
  // The marker that lets overrides reach this class; it holds for this class alone and is not
  // inherited.
  t.Configurable();
  t.Field("price", &TunedZone::price);
  t.Field("speed", &TunedZone::speed);
  t.Field("flag", &TunedZone::flag);
  t.Field("label", &TunedZone::label);
  t.Field("offset", &TunedZone::offset);
}
// Registered without the marker, so it stands for a subclass that overrides must skip.
REGISTER_TYPE(AnimatedTunedZone) {}

class FieldsConfigTest : public ::testing::Test {
 protected:
  // Builds an entry for TunedZone with no value set; the caller fills the one that fits the
  // field's type. An empty object name matches any object.
  FieldItemConfig Entry(std::string field, std::string object = "", bool active = true) {
    FieldItemConfig e;
    e.type = "TunedZone";
    e.field = std::move(field);
    e.gameObjectName = std::move(object);
    e.active = active;
    return e;
  }
  FieldsConfig* MakeConfig() { return world.Create("Config")->AddComponent<FieldsConfig>(); }
  TestWorld world;
};

TEST_F(FieldsConfigTest, OverridesMarkedClassesOnlyBelowCreatedOrNamedObjects) {
  FieldsConfig* cfg = MakeConfig();
  FieldItemConfig e = Entry("price");
  e.intValue = 50;
  cfg->fields.push_back(e);

  GameObject* root = world.Create("Root");
  GameObject* child = world.Create("Child", root);
  GameObject* hidden = world.Create("Hidden", root);
  auto* plain = child->AddComponent<TunedZone>();
  auto* animated = child->AddComponent<AnimatedTunedZone>();
  auto* inactive = hidden->AddComponent<TunedZone>();
  hidden->SetActive(false);
  EXPECT_EQ(plain->price, 10);  // nothing happens until the framework creates or names something
  // The name does not change; the call itself is the trigger, and it reaches the components on the
  // objects below root.
  SetName(root, "Root");
  EXPECT_EQ(plain->price, 50);
  EXPECT_EQ(inactive->price, 50);  // inactive objects included
  EXPECT_EQ(animated->price, 10);  // the marker of a base class does not count

  // Adding through the framework's helper applies the table by itself, with no SetName afterwards.
  auto* added = VelmorAddComponent<TunedZone>(world.Create("Late"));
  EXPECT_EQ(added->price, 50);
}

// The table reaches core's instantiate through a hook that lives as long as the scene's table: a second table
// going does not unhook the first, and once the live one is gone new objects are left alone.
TEST_F(FieldsConfigTest, TheTableAppliesOnlyWhileItIsInTheScene) {
  FieldItemConfig e = Entry("price");
  e.intValue = 50;
  FieldsConfig* older = MakeConfig();
  older->fields.push_back(e);
  FieldsConfig* live = MakeConfig();
  live->fields.push_back(e);
  // Destruction takes effect at the end of the frame, so the step must come before the next check.
  world.scene->Destroy(older->gameObject());
  world.step();
  // Still 50 through the second table, which shows that the first one's end did not remove the
  // hook.
  EXPECT_EQ(VelmorAddComponent<TunedZone>(world.Create("A"))->price, 50);
  world.scene->Destroy(live->gameObject());
  world.step();
  EXPECT_EQ(VelmorAddComponent<TunedZone>(world.Create("B"))->price, 10);
}

TEST_F(FieldsConfigTest, PlainPayZonesTakeOverridesAndTheAnimatedOnesDoNot) {
  using Velmor::Engines::Dravik::Main::MoneyInteractor;
  using Velmor::Engines::Dravik::Main::MoneyInteractorAlternativeAnimated;
  FieldsConfig* cfg = MakeConfig();
  FieldItemConfig plainEntry = Entry("moneyAmount");
  plainEntry.type = "MoneyInteractor";
  plainEntry.intValue = 50;
  FieldItemConfig animatedEntry = plainEntry;  // the subclass carries no marker of its own
  animatedEntry.type = "MoneyInteractorAlternativeAnimated";
  // The animated entry comes first, so the plain zone gets its 50 only if an entry for another
  // class is passed over and the search goes on.
  cfg->fields = {animatedEntry, plainEntry};
  GameObject* root = world.Create("Shop");
  auto* plain = world.Create("Zone", root)->AddComponent<MoneyInteractor>();
  auto* animated = world.Create("AnimatedZone", root)->AddComponent<MoneyInteractorAlternativeAnimated>();
  // Both start from the same amount, so any difference afterwards comes from the table.
  plain->moneyAmount = animated->moneyAmount = 200;
  SetName(root, "Shop");
  EXPECT_EQ(plain->moneyAmount, 50);
  EXPECT_EQ(animated->moneyAmount, 200);
}

TEST_F(FieldsConfigTest, FirstActiveMatchingEntryWinsAndValuesGoByFieldType) {
  FieldsConfig* cfg = MakeConfig();
  FieldItemConfig off = Entry("price", "", false);
  off.intValue = 1;
  FieldItemConfig other = Entry("price", "Elsewhere");
  other.intValue = 2;
  FieldItemConfig first = Entry("speed", "Zone");
  first.floatValue = 3.5f;
  FieldItemConfig second = Entry("price", "Zone");
  second.intValue = 4;
  // The order matters: the first entry is inactive and the second names another object, so "speed"
  // is the first match. The last entry fits too but is not reached. The distinct values 1, 2 and 4
  // would show in price which entry was wrongly applied.
  cfg->fields = {off, other, first, second};
  GameObject* g = world.Create("Zone");
  auto* z = g->AddComponent<TunedZone>();
  InstantiatedObject(g);
  EXPECT_FLOAT_EQ(z->speed, 3.5f);
  EXPECT_EQ(z->price, 10);  // one override per component per call

  struct Case {
    const char* field;
  } kinds[] = {{"flag"}, {"label"}, {"offset"}};
  for (auto& k : kinds) {
    FieldItemConfig e = Entry(k.field);
    // Each entry carries both a bool and a string, and the type of the field decides which is
    // read: flag takes true, label takes "b".
    e.boolValue = true;
    e.stringValue = "b";
    // Replacing the whole list leaves one entry, since an earlier match would use up the single
    // override of the call.
    cfg->fields = {e};
    InstantiatedObject(g);
  }
  EXPECT_TRUE(z->flag);
  EXPECT_EQ(z->label, "b");
  EXPECT_EQ(z->offset, Vec3{});  // a field of another kind is left alone
}

TEST_F(FieldsConfigTest, ObjectFilterByNameOrScenePath) {
  GameObject* a = world.Create("A");
  GameObject* b = world.Create("B", a);
  // A path runs from the scene's root with slashes between names, so "A/B" fits B under A but not
  // A itself.
  FieldItemConfig byPath = Entry("price", "A/B");
  FieldItemConfig byName = Entry("price", "B");
  EXPECT_TRUE(byPath.checkGameObject(b));
  EXPECT_FALSE(byPath.checkGameObject(a));
  EXPECT_TRUE(byName.checkGameObject(b));
  EXPECT_TRUE(Entry("price").checkGameObject(a));
}

TEST_F(FieldsConfigTest, GameSpeedDrivesTheTimeScaleOnlyWhenPresent) {
  world.step();
  // Set by hand to a value the table does not use, so a change from either side would show.
  Time::setTimeScale(0.5f);
  world.step();
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);  // no table: untouched
  FieldsConfig* cfg = MakeConfig();
  cfg->gameSpeed = 2;
  world.step(2);
  EXPECT_FLOAT_EQ(Time::timeScale(), 2.0f);
}
