// The navigation mesh's disk cache: a start with the cache loads the mesh instead of building it, any change of
// the build input builds it again, and a damaged file is rebuilt with a log line.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "NavTestWorld.h"
#include "support/LogCapture.h"

namespace {

namespace fs = std::filesystem;

const char* kBuiltLine = R"(^Navigation mesh built in \d+ ms \(\d+ polygons\)$)";
const char* kLoadedLine = R"(^Navigation mesh loaded from .*navmesh\.bin in [0-9.]+ ms \(\d+ polygons\)$)";

struct Level {
  Vec2 floor{30, 30};
  Vec3 obstacleAt{5, 1, 0};
  float agentRadius = 0.5f;
};

class NavDiskCache : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/crudeworks-navcache-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    NavMeshBuilder::SetDiskCache(dir);
  }
  void TearDown() override {
    NavMeshBuilder::SetDiskCache("");
    NavMeshBuilder::ClearCache();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // A fresh start (nothing in memory) of a level; what the walkable probes say about the mesh it got.
  std::string Start(const Level& level) {
    NavMeshBuilder::ClearCache();
    NavWorld w;
    NavMeshSurface* s = w.AddSurface({Floor({0, 0, 0}, level.floor)}, {Box(level.obstacleAt, {2, 2, 2})});
    s->agentRadius = level.agentRadius;
    w.Step();
    if (!w.nav().hasMesh()) return "no mesh";
    std::string probes;
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{5, 0, 0}, Vec3{6.3f, 0, 0}, Vec3{14.6f, 0, 0}, Vec3{-14.2f, 0, 14.2f}})
      probes += w.OnMesh(p) ? '+' : '-';
    return probes + " " + std::to_string(w.nav().polygonCount());
  }

  std::string file() const { return NavMeshBuilder::diskCacheFile(); }
  std::string Read() const {
    std::ifstream in(file(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void Write(const std::string& bytes) const { std::ofstream(file(), std::ios::binary | std::ios::trunc) << bytes; }

  std::string dir;
};

TEST_F(NavDiskCache, AStartWithTheCacheLoadsTheMeshTheBuildMade) {
  LogCapture log;
  const std::string built = Start({});
  EXPECT_EQ(log.Count(kBuiltLine), 1);
  EXPECT_EQ(log.CountText("not found; building the mesh"), 1);
  ASSERT_TRUE(fs::exists(file()));

  const std::string loaded = Start({});
  EXPECT_EQ(loaded, built);  // the same mesh: the same walkable places and polygons
  EXPECT_EQ(log.Count(kBuiltLine), 1);
  EXPECT_EQ(log.Count(kLoadedLine), 1);
  EXPECT_NE(built.find("+-"), std::string::npos) << built;  // the obstacle is cut
}

// Every part of the input is in the key: the floors, the obstacles, the agent settings.
TEST_F(NavDiskCache, AnyChangeOfTheInputBuildsTheMeshAgain) {
  struct Case {
    const char* what;
    Level level;
  };
  Level moved, wider, thinner;
  moved.obstacleAt = {-5, 1, 0};
  wider.floor = {40, 30};
  thinner.agentRadius = 0.3f;
  const Case cases[] = {{"an obstacle moved", moved}, {"a floor resized", wider}, {"the agent's radius", thinner}};
  Start({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    const std::string first = Start(c.level);
    EXPECT_EQ(log.CountText("was made for other level content; rebuilding it"), 1);
    EXPECT_EQ(log.Count(kBuiltLine), 1);
    EXPECT_EQ(Start(c.level), first);  // and from then on the new mesh is loaded
    EXPECT_EQ(log.Count(kLoadedLine), 1);
    Start({});  // back to the first level for the next case
  }
}

// Whatever the file holds, the start gets the right mesh, says why it rebuilt it, and leaves a good file.
TEST_F(NavDiskCache, ADamagedFileIsRebuiltWithALogLine) {
  const std::string good = Start({});
  const std::string bytes = Read();
  ASSERT_GT(bytes.size(), 200u);
  struct Case {
    const char* what;
    std::function<std::string(std::string)> damage;
    const char* line;
  };
  auto flip = [](std::string b, size_t at) {
    b[at] = static_cast<char>(b[at] ^ 0x5a);
    return b;
  };
  const Case cases[] = {
      {"empty", [](std::string) { return std::string(); }, "is damaged (cut short)"},
      {"cut inside the header", [](std::string b) { return b.substr(0, 20); }, "is damaged (cut short)"},
      {"cut inside the data", [](std::string b) { return b.substr(0, b.size() - 7); },
       "is damaged (its size is not what its header says)"},
      {"longer than its header says", [](std::string b) { return b + "tail"; },
       "is damaged (its size is not what its header says)"},
      {"another kind of file", [](std::string b) { return std::string(b.size(), 'x'); },
       "is damaged (not a navigation mesh cache)"},
      {"a byte of the data changed", [&](std::string b) { return flip(b, b.size() - 40); },
       "is damaged (its data is not what its hash says)"},
      {"a byte of the stored input changed", [&](std::string b) { return flip(b, 50); },
       "was made for other level content"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(c.damage(bytes));
    LogCapture log;
    EXPECT_EQ(Start({}), good);
    EXPECT_EQ(log.CountText(c.line), 1);
    EXPECT_EQ(log.Count(kBuiltLine), 1);
    EXPECT_EQ(Read(), bytes);  // rewritten whole
  }
}

}  // namespace
