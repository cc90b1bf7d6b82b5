// Every tag and animator parameter the code names by a string is carried by the level: a misspelt tag must
// fail here, not leave a zone silently dead in the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "content/CodeNames.h"
#include "platform/resources/Resources.h"
#include "platform/scene/SceneFile.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;

namespace {
// Kinds of zone the code already serves whose objects are not in the level yet (a system whose buildings are
// still to come). Remove a name when its object lands in the level; the test fails while a listed name is
// carried, so the list cannot go stale.
const std::set<std::string> kNotBuiltYet = {};

std::string Join(const std::vector<std::string>& lines) {
  std::string s;
  for (auto& l : lines) s += l + "\n";
  return s;
}

LevelNames TheLevel() {
  LevelNames level;
  std::string root = Resources::ContentRoot() + "/templates";
  for (auto& e : fs::recursive_directory_iterator(root)) {
    if (e.path().extension() != ".json") continue;
    TestWorld world;
    std::string name = fs::relative(e.path(), root).replace_extension("").string();
    EXPECT_NE(LoadTemplate(*world.scene, name), nullptr) << name;
    CollectLevelNames(*world.scene, level);
  }
  TestWorld world;
  EXPECT_TRUE(LoadSceneFile(*world.scene, Resources::ContentRoot() + "/scenes/oil.scene.json"));
  CollectLevelNames(*world.scene, level);
  return level;
}
}  // namespace

TEST(CodeNames, EveryTagAndAnimatorParameterOfTheCodeIsInTheLevel) {
  std::vector<CodeName> code = ScanSourceTree(Resources::ContentRoot() + "/../src");
  // The scan sees the code's names at all (a broken pattern would find nothing and pass).
  for (const char* known : {"Player", "Pallette", "GasDropZone", "DropZone", "PumpTrigger", "Speed"})
    EXPECT_TRUE(std::any_of(code.begin(), code.end(), [&](const CodeName& c) { return c.name == known; })) << known;

  LevelNames level = TheLevel();
  std::vector<std::string> stray;
  std::set<std::string> notBuiltSeen;
  for (const CodeNameProblem& p : CheckCodeNames(code, level)) {
    if (kNotBuiltYet.contains(p.name)) notBuiltSeen.insert(p.name);
    else stray.push_back(p.line);
  }
  EXPECT_TRUE(stray.empty()) << Join(stray);
  for (const std::string& name : kNotBuiltYet)
    EXPECT_TRUE(notBuiltSeen.contains(name)) << "\"" << name << "\" is in the level now (or no longer in the code): "
                                             << "take it off the not-built-yet list";
}

// The check itself, on a few lines of code and a small level: each kind of stray name is reported with its
// file and line, names the level carries are not, and neither are calls that are no animator's.
TEST(CodeNames, StrayTagsAndParametersAreReportedWithTheirLine) {
  const char* source =
      "void Zone::OnTriggerEnter(Collider& other) {\n"
      "  if (other.CompareTag(\"Player\")) Open();\n"
      "  else if (other.gameObject()->tag == \"Palette\") Load();\n"
      "  // CompareTag(\"Commented\") is not code\n"
      "  if (anim) anim->SetTrigger(\"Opn\");\n"
      "  if (anim) anim->SetBool(\"Open\", true);\n"
      "  if (anim) anim->SetTrigger(\"Open\");\n"
      "  Store::Get().SetFloat(\"zone-seconds\", 1);\n"
      "}\n"
      "constexpr Row kRows[] = {{.tag = \"DropZon\"}};\n";
  std::vector<CodeName> code;
  ScanSource(source, "src/x/Zone.cpp", code);
  EXPECT_EQ(code.size(), 6u);

  TestWorld world;
  world.Create("Hero")->tag = "Player";
  world.Create("Stack")->tag = "Pallette";
  world.Create("Door")->AddComponent<Animator>()->parameters = {{"Open", AnimatorParameterType::Trigger, 0}};
  LevelNames level;
  CollectLevelNames(*world.scene, level);

  std::vector<std::string> lines;
  for (const CodeNameProblem& p : CheckCodeNames(code, level)) lines.push_back(p.line);
  const std::vector<std::string> expected = {
      "src/x/Zone.cpp:3: tag \"Palette\" is carried by no object of the level",
      "src/x/Zone.cpp:5: animator parameter \"Opn\" is declared by no animator of the level",
      "src/x/Zone.cpp:6: animator parameter \"Open\" is used as a Bool, the level declares it as Trigger",
      "src/x/Zone.cpp:10: tag \"DropZon\" is carried by no object of the level",
  };
  EXPECT_EQ(lines, expected) << Join(lines);
}
