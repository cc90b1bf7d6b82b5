// The scene transition's timeline: the delay in game time, both fades in real time, the load between them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/resources/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Image.h"
#include "services/SceneTransition.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;

namespace {
class SceneTransitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) / ("crudeworks-transition-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    level = (dir / "small.scene.json").string();
    std::ofstream(level) << R"({ "name": "Level", "children": [ { "name": "Thing" } ] })";
    ASSERT_TRUE(SceneManager::LoadNow(*world.scene, level));
  }
  void TearDown() override {
    Resources::SetContentRoot("");
    fs::remove_all(dir);
  }
  float alpha() {
    GameObject* g = world.scene->Find("CanvasSceneTransition/Image");
    return g ? g->GetComponent<Image>()->color.a : -1;
  }

  TestWorld world;
  fs::path dir;
  std::string level;
};
}  // namespace

TEST_F(SceneTransitionTest, ReloadKeepsThePictureForTheDelayThenFadesInRealTimeAroundTheLoad) {
  for (float scale : {1.0f, 0.25f, 0.0f}) {
    SCOPED_TRACE(scale);
    Time::setTimeScale(1);
    Ref<GameObject> before = world.scene->Find("Level");
    int loads = SceneManager::loadCount();
    SceneTransition::reload(2);
    world.advance(1.95);
    EXPECT_FLOAT_EQ(alpha(), 0);
    world.advance(0.1);  // the delay (game time) is over: from here on the time scale must not matter
    Time::setTimeScale(scale);
    world.advance(0.2);
    EXPECT_GT(alpha(), 0.2f);
    EXPECT_LT(alpha(), 0.95f);
    EXPECT_TRUE(before) << "the level loads only once the screen is white";
    world.advance(0.3);
    EXPECT_FALSE(before);
    EXPECT_NE(world.scene->Find("Level"), nullptr);
    EXPECT_EQ(SceneManager::loadCount(), loads + 1);
    EXPECT_GT(alpha(), 0.8f);  // white over the load, now fading back
    world.advance(0.55);
    EXPECT_EQ(world.scene->Find("CanvasSceneTransition"), nullptr);
  }
}

TEST_F(SceneTransitionTest, WithoutItsTemplateTheLoadStillHappensWithoutAFade) {
  Resources::SetContentRoot(dir.string());
  LogCapture log;
  Ref<GameObject> before = world.scene->Find("Level");
  SceneTransition::reload(2);
  world.step();
  EXPECT_FALSE(before);
  EXPECT_NE(world.scene->Find("Level"), nullptr);
  EXPECT_EQ(log.CountText("loading without a fade"), 1);
}

// hide(): a white screen fades away in real time and the overlay goes; the level stays as it is.
TEST_F(SceneTransitionTest, HideFadesAWhiteScreenAwayWithoutALoad) {
  Time::setTimeScale(0);
  SceneTransition::hide();
  EXPECT_FLOAT_EQ(alpha(), 1);
  world.advance(0.25);
  EXPECT_GT(alpha(), 0.05f);
  EXPECT_LT(alpha(), 0.95f);
  world.advance(0.3);
  EXPECT_EQ(world.scene->Find("CanvasSceneTransition"), nullptr);
  EXPECT_EQ(SceneManager::loadCount(), 1);
}
