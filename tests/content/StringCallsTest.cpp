// Every call the content makes by a name resolves: a wrong name must fail here, not when a player clicks.
#include <gtest/gtest.h>

#include <filesystem>

#include "content/StringCalls.h"
#include "framework/base/buildings/FieldsConfig.h"
#include "framework/main/buildings/Activators.h"
#include "framework/main/upgrades/Upgrader.h"
#include "platform/anim/Animator.h"
#include "platform/resources/Resources.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/Button.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using namespace Velmor::Engines::Dravik;

namespace {
// Puts each line on its own row so a failure message reads as a list; an empty list gives an empty
// string.
std::string Join(const std::vector<std::string>& lines) {
  std::string s;
  for (auto& l : lines) s += l + "\n";
  return s;
}

// Names are paths relative to the templates folder without the extension, the form LoadTemplate
// takes: props/barrel.json under the root becomes "props/barrel". The iterator throws when the
// folder does not exist, so a wrong content root fails the test rather than passing with nothing
// checked.
std::vector<std::string> TemplateNames() {
  std::string root = Resources::ContentRoot() + "/templates";
  std::vector<std::string> names;
  for (auto& e : fs::recursive_directory_iterator(root))
    if (e.path().extension() == ".json") names.push_back(fs::relative(e.path(), root).replace_extension("").string());
  return names;
}
}  // namespace

// Templates go first because the level's check needs the class names gathered from all of them.
TEST(StringCalls, EveryNamedCallOfTheLevelAndItsTemplatesResolves) {
  EXPECT_TRUE(TypeRegistry::Get().Refused().empty()) << Join(TypeRegistry::Get().Refused());

  StringCallContext context;
  for (const std::string& name : TemplateNames()) {
    // A fresh world for each template keeps the objects of one from satisfying a name in another.
    TestWorld world;
    ASSERT_NE(LoadTemplate(*world.scene, name), nullptr) << name;
    // Objects whose type is not registered add nothing; a class held by several templates is
    // stored once.
    world.scene->ForEachObject([&](GameObject& g) {
      for (auto& c : g.components())
        if (const TypeInfo* t = TypeOfObject(c.get())) context.templateClasses.insert(t->name);
    });
    // This context differs from the one being filled: it is no level, and its class set stays
    // empty.
    StringCallContext alone;
    alone.isLevel = false;
    std::vector<std::string> problems = CheckStringCalls(*world.scene, alone);
    EXPECT_TRUE(problems.empty()) << name << ":\n" << Join(problems);
  }

  // By now the context holds the classes of every template, so an upgrade aimed at an object
  // spawned during play can still resolve.
  TestWorld world;
  ASSERT_TRUE(LoadSceneFile(*world.scene, Resources::ContentRoot() + "/scenes/oil.scene.json"));
  std::vector<std::string> problems = CheckStringCalls(*world.scene, context);
  EXPECT_TRUE(problems.empty()) << Join(problems);
}

// The check itself: one mistake of each kind in a small world, each reported with its object and name.
TEST(StringCalls, EachKindOfWrongNameIsReported) {
  TestWorld world;
  GameObject* panel = world.Create("Panel");
  auto* button = world.Create("Close", panel)->AddComponent<Button>();
  // The first binding is right and must produce no line. The other three fail in turn on the
  // method, the component class and the missing target.
  button->onClick = {{panel, "", "SetActive", 0}, {panel, "", "Shut", 0}, {panel, "Nothing", "SetActive", 0}, {{}, "", "Open", 0}};

  auto* upgrader = world.Create("Upgrades")->AddComponent<Main::Upgrader>();
  upgrader->upgrades.resize(3);
  upgrader->upgrades[0].id = "speed";
  upgrader->upgrades[0].methodConfig = {"", "PlayerOil", "SetSpeeed"};
  upgrader->upgrades[1].id = "capacity";
  upgrader->upgrades[1].methodConfig = {"", "PlayerOil", "SetCapacity"};  // right, but no player here
  upgrader->upgrades[2].id = "tank";
  // Animator is a known class but not a configurable one, so the expected line names the marker
  // rather than the method.
  upgrader->upgrades[2].methodConfig = {"", "Animator", "SetLevel"};

  auto* cfg = world.Create("Config")->AddComponent<Base::FieldsConfig>();
  cfg->fields.resize(1);
  cfg->fields[0].type = "PlayerOil";
  cfg->fields[0].field = "sped";

  auto* arm = world.Create("Arm")->AddComponent<Animator>();
  arm->states = {{"Lift", 1, false, 1, {{0.5f, "Grabb", 0}}}};

  GameObject* site = world.Create("Site");
  // The first entry is valid, so the empty one is reported by its zero-based index, 1.
  site->AddComponent<Main::GameObjectActivator>()->objects = {panel, {}};
  site->AddComponent<Main::UpgradeActivator>();

  // The default context is a level with no template classes, which is why the correctly spelled
  // "capacity" upgrade is reported as well.
  std::vector<std::string> problems = CheckStringCalls(*world.scene, StringCallContext{});
  const char* expected[] = {
      "button Panel/Close -> Shut: no registered method \"Shut\" on Panel",
      "button Panel/Close -> SetActive: no class \"Nothing\"",
      "button Panel/Close -> Open: no target object",
      "upgrade Upgrades item \"speed\": no level method PlayerOil.SetSpeeed(int)",
      "upgrade Upgrades item \"capacity\": PlayerOil on \"\" matches no component",
      "upgrade Upgrades item \"tank\": class Animator does not carry the configurable marker",
      "field override PlayerOil.sped in Config: no int, float, bool or string field \"sped\" on PlayerOil",
      "animator Arm state \"Lift\": event \"Grabb\" has no receiver on the object",
      "activator Site: entry 1 names no object",
      "activator Site: nothing upgradable on or above it",
  };
  // Lines are searched for, not compared by position, so the order of the checks may change.
  for (const char* e : expected)
    EXPECT_NE(std::find(problems.begin(), problems.end(), e), problems.end()) << e << "\nreported:\n" << Join(problems);
  // With ten distinct lines found above, an equal count proves nothing else was reported, such as
  // the valid SetActive binding.
  EXPECT_EQ(problems.size(), std::size(expected)) << Join(problems);
}
