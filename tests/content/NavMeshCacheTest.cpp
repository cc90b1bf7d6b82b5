// The real level's navigation mesh is built once per level content: a second start loads it from the data
// directory, and an obstacle changed in a template (not in the level file) builds it again.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/GameSession.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/resources/Resources.h"
#include "platform/store/KeyValueStore.h"
#include "support/LogCapture.h"

namespace fs = std::filesystem;

namespace {

class LevelNavCache : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/crudeworks-levelnav-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    fs::copy(Resources::ContentRoot(), root + "/content", fs::copy_options::recursive);
    Resources::SetContentRoot(root + "/content");
  }
  void TearDown() override {
    Resources::SetContentRoot("");
    Store::Set(nullptr);
    NavMeshBuilder::ClearCache();
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // A fresh start of the game on the test's data directory, up to its first frame.
  void Start() {
    NavMeshBuilder::ClearCache();  // a new process keeps nothing in memory, and reads the templates again
    Resources::SetContentRoot(root + "/content");
    Options o;
    o.headless = true;
    o.dataDir = root + "/data";
    GameSession s(o);
    ASSERT_TRUE(s.Start());
    s.Frame(1.0f / 60);
    s.Quit();
  }

  // The kiosk's back wall (a template of the level) gets a carving obstacle of this size.
  void SetKioskObstacle(const std::string& size) {
    std::string path = root + "/content/templates/areas/PlazaKiosk.json";
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    std::string t = text.str();
    const std::string wall = "\"name\": \"BackWall\"";
    size_t at = t.find(wall);
    ASSERT_NE(at, std::string::npos);
    const std::string collider = "{ \"type\": \"BoxCollider\" }";
    at = t.find(collider, at);
    ASSERT_NE(at, std::string::npos);
    size_t end = t.find("] },", at);
    ASSERT_NE(end, std::string::npos);
    t.replace(at, end - at, collider + ", { \"type\": \"NavMeshObstacle\", \"size\": " + size + " } ");
    std::ofstream(path) << t;
  }

  std::string root;
};

TEST_F(LevelNavCache, ASecondStartLoadsTheMeshAndATemplatesObstacleBuildsItAgain) {
  const char* built = R"(^Navigation mesh built in \d+ ms \(\d+ polygons\)$)";
  const char* loaded = R"(^Navigation mesh loaded from .*/data/cache/navmesh\.bin in [0-9.]+ ms)";
  LogCapture log;
  Start();
  EXPECT_EQ(log.Count(built), 1);
  EXPECT_TRUE(fs::exists(root + "/data/cache/navmesh.bin"));
  Start();
  EXPECT_EQ(log.Count(built), 1);
  EXPECT_EQ(log.Count(loaded), 1);

  SetKioskObstacle("[1, 1, 1]");
  Start();
  EXPECT_EQ(log.Count(built), 2);
  EXPECT_EQ(log.CountText("was made for other level content; rebuilding it"), 1);
  Start();
  EXPECT_EQ(log.Count(loaded), 2);

  SetKioskObstacle("[1, 1, 0.5]");  // the same obstacle, thinner
  Start();
  EXPECT_EQ(log.Count(built), 3);
  EXPECT_EQ(log.CountText("was made for other level content; rebuilding it"), 2);
}

}  // namespace
