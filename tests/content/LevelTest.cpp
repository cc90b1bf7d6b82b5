// Checks on the real level and content: everything the level names exists and loads cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "framework/base/buildings/StorableBehaviour.h"
#include "platform/resources/Resources.h"
#include "platform/scene/SceneFile.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using Velmor::Engines::Dravik::Base::StorableBehaviour;

namespace {
std::string Join(const std::vector<std::string>& lines) {
  std::string s;
  for (auto& l : lines) s += l + "\n";
  return s;
}
}  // namespace

TEST(Level, LoadsWithoutProblemsAndEveryStorageKeyIsOwnedOnce) {
  TestWorld world;
  std::vector<std::string> problems;
  ASSERT_TRUE(LoadSceneFile(*world.scene, Resources::ContentRoot() + "/scenes/oil.scene.json", &problems));
  EXPECT_TRUE(problems.empty()) << Join(problems);
  world.advance(2);  // let the load cascade settle

  std::map<std::string, std::string> owners;
  for (StorableBehaviour* s : world.scene->FindObjectsOfType<StorableBehaviour>(true)) {
    if (!s->isPermanent) continue;
    std::string key = s->storageKey();
    std::string where = s->gameObject()->path();
    auto [it, fresh] = owners.emplace(key, where);
    EXPECT_TRUE(fresh) << "storage key \"" << key << "\" is used by " << it->second << " and " << where;
  }
}

TEST(Level, EveryTemplateAndResourceLoads) {
  TestWorld world;
  std::string root = Resources::ContentRoot();
  int templates = 0;
  for (auto& e : fs::recursive_directory_iterator(root + "/templates")) {
    if (e.path().extension() != ".json") continue;
    std::string name = fs::relative(e.path(), root + "/templates").replace_extension("").string();
    std::vector<std::string> problems;
    GameObject* g = LoadTemplate(*world.scene, name, nullptr, &problems);
    EXPECT_NE(g, nullptr) << name;
    // References from the scene root ("ref:/...") resolve only inside the level, which the test above checks.
    std::erase_if(problems, [](const std::string& p) { return p.find("\"ref:/") != std::string::npos; });
    EXPECT_TRUE(problems.empty()) << name << ":\n" << Join(problems);
    ++templates;
  }
  EXPECT_GT(templates, 0);
  if (fs::exists(root + "/resources"))
    for (auto& e : fs::recursive_directory_iterator(root + "/resources")) {
      if (e.path().extension() != ".json") continue;
      std::string name = fs::relative(e.path(), root + "/resources").replace_extension("").string();
      EXPECT_NE(Resources::Load(name), nullptr) << name;
    }
}
