/*
 * These tests check how a navigation mesh is made from floors, obstacles and settings, and what is
 * logged when it is built, reused or refused. Each sets up a world in code or from a level file,
 * takes a step so that the mesh is built, and then probes single points for being walkable or
 * compares log lines. Whatever should shape the mesh is therefore put in place before that step.
 * Built meshes are kept in a cache shared by all worlds, so the tests clear it first; otherwise an
 * earlier mesh could be taken and the expected log line would not appear.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

#include "NavTestWorld.h"
#include "platform/log/Log.h"
#include "platform/nav/NavQueries.h"
#include "platform/scene/SceneFile.h"
#include "support/LogCapture.h"

namespace {

// Anchored at both ends, so it matches only the complete line, with any duration and polygon
// count.
const char* kBuiltLine = R"(^Navigation mesh built in \d+ ms \(\d+ polygons\)$)";

// The yaws of surface and floor add up: 45 and −45 cancel, which leaves the strip along x, at the
// surface's height of 2. In each case the points on the mesh would miss it if one of the two turns
// were ignored.
TEST(NavMeshBuild, FloorsFollowTheirYawAndTheSurfaceTransform) {
  struct Case {
    const char* what;
    Vec3 surfaceAt;
    float surfaceYaw, floorYaw;
    std::vector<Vec3> on, off;
  };
  // A 40 × 6 strip turned by 90° in total lies along z: x within ±3, z within ±20 of its centre.
  const std::vector<Case> cases = {
      {"floor turned", {100, 0, 0}, 0, 90, {{100, 0, 15}, {102, 0, -18}}, {{115, 0, 0}, {100, 0, 21}}},
      {"surface turned", {100, 0, 0}, 90, 0, {{100, 0, 15}, {102, 0, -18}}, {{115, 0, 0}, {100, 0, 21}}},
      {"both turned back", {0, 2, 0}, 45, -45, {{15, 2, 0}, {-18, 2, 2}}, {{0, 2, 15}, {21, 2, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshBuilder::ClearCache();
    NavWorld w;
    NavMeshSurface* s = w.AddSurface({Floor({0, 0, 0}, {40, 6}, c.floorYaw)});
    // The surface is placed after its floor was added but before the step, so the mesh has to
    // follow the transform as it is when built.
    s->transform()->setPosition(c.surfaceAt);
    s->transform()->setEulerAngles({0, c.surfaceYaw, 0});
    w.Step();
    ASSERT_TRUE(w.nav().hasMesh());
    for (const Vec3& p : c.on) EXPECT_TRUE(w.OnMesh(p)) << p.x << ", " << p.z;
    for (const Vec3& p : c.off) EXPECT_FALSE(w.OnMesh(p)) << p.x << ", " << p.z;
  }
}

TEST(NavMeshBuild, ObstaclesAreCutWithTheAgentRadiusAroundThem) {
  NavMeshBuilder::ClearCache();
  NavWorld w;
  // A wall turned to run along z: x 4.5..5.5, z -3..3.
  w.AddSurface({Floor({0, 0, 0}, {30, 30})}, {Box({5, 1, 0}, {6, 2, 1}, 90)});
  // The same wall as an obstacle component on a turned object: x -6.5..-5.5.
  GameObject* wall = w.scene.CreateGameObject("Wall");
  wall->transform()->setPosition({-6, 0, 0});
  wall->transform()->setEulerAngles({0, 90, 0});
  auto* o = wall->AddComponent<NavMeshObstacle>();
  // The centre is relative to the object, which stands on the floor; raising it by 1 makes the 2
  // high box reach from the ground to 2.
  o->center = {0, 1, 0};
  o->size = {6, 2, 1};
  // Not cut: a non-carving obstacle, one on an inactive object, a box hanging above the agent's head.
  GameObject* soft = w.scene.CreateGameObject("Soft");
  soft->transform()->setPosition({0, 0, 9});
  soft->AddComponent<NavMeshObstacle>()->carve = false;
  GameObject* off = w.scene.CreateGameObject("Off");
  off->transform()->setPosition({0, 0, -9});
  off->AddComponent<NavMeshObstacle>()->size = {3, 3, 3};
  off->SetActive(false);
  GameObject* sign = w.scene.CreateGameObject("Sign");
  sign->transform()->setPosition({9, 3.5f, 9});
  sign->AddComponent<NavMeshObstacle>()->size = {3, 1, 3};
  w.Step();
  ASSERT_TRUE(w.nav().hasMesh());

  // The points at x 5.8 and −5.2 lie 0.3 outside a wall face, within the radius of 0.5. Those at z
  // 2.5 are cut only because the walls are turned; unturned they would reach just z ±0.5.
  for (Vec3 p : {Vec3{5, 0, 0}, Vec3{5, 0, 2.5f}, Vec3{5.8f, 0, 0}, Vec3{-6, 0, 2.5f}, Vec3{-5.2f, 0, 0}})
    EXPECT_FALSE(w.OnMesh(p)) << "cut or within the radius: " << p.x << ", " << p.z;
  for (Vec3 p : {Vec3{7.5f, 0, 0}, Vec3{5, 0, 5}, Vec3{-3.5f, 0, 0}, Vec3{-6, 0, 5}, Vec3{0, 0, 9}, Vec3{0, 0, -9},
                 Vec3{9, 0, 9}})
    EXPECT_TRUE(w.OnMesh(p)) << "walkable: " << p.x << ", " << p.z;
}

TEST(NavMeshBuild, LogsTheBuildOnceAndReloadsFromTheCache) {
  NavMeshBuilder::ClearCache();
  LogCapture log;
  // Builds the same level each time, apart from the optional second box, so that only this box can
  // make the cache miss.
  auto load = [](NavWorld& w, bool extraObstacle) {
    std::vector<NavMeshBox> boxes = {Box({0, 1, 0}, {2, 2, 2})};
    if (extraObstacle) boxes.push_back(Box({6, 1, 6}, {2, 2, 2}));
    w.AddSurface({Floor({0, 0, 0}, {30, 30})}, boxes);
    w.AddAgent({-10, 0, -10});
    w.Step();
  };
  // Kept outside the blocks to compare the mesh of a later world with the first one.
  int polygons = 0;
  {
    NavWorld w;
    load(w, false);
    ASSERT_TRUE(w.nav().hasMesh());
    polygons = w.nav().polygonCount();
    EXPECT_GT(polygons, 0);
    EXPECT_EQ(log.Count(kBuiltLine), 1);
    // Unloading the level and loading it again in the same scene takes the cached mesh.
    w.scene.Clear();
    // Clearing the scene takes the mesh out of use at once, while the cached copy stays for the
    // next load.
    EXPECT_FALSE(w.nav().hasMesh());
    load(w, false);
    EXPECT_TRUE(w.nav().hasMesh());
    EXPECT_EQ(w.nav().activeAgentCount(), 1);
  }
  {
    NavWorld w;
    load(w, false);
    // A new world with the same level gets the same mesh, and the count of build lines staying at
    // 1 shows that it was not built again.
    EXPECT_EQ(w.nav().polygonCount(), polygons);
    EXPECT_EQ(log.Count(kBuiltLine), 1);
  }
  {
    NavWorld w;
    load(w, true);  // another level
    EXPECT_TRUE(w.nav().hasMesh());
    EXPECT_EQ(log.Count(kBuiltLine), 2);
  }
  // One entry for each different level, however often it was loaded.
  EXPECT_EQ(NavMeshBuilder::cacheSize(), 2);
}

TEST(NavMeshBuild, ALevelWithoutFloorsLeavesAgentsWhereTheyAre) {
  NavMeshBuilder::ClearCache();
  LogCapture log;
  NavWorld w;
  // An obstacle alone gives nothing to walk on, so the build has to fail instead of yielding an
  // empty mesh.
  w.AddSurface({}, {Box({0, 1, 0}, {2, 2, 2})});
  NavMeshAgent* a = w.AddAgent({1, 0, 2});
  w.Step(3);
  EXPECT_FALSE(w.nav().hasMesh());
  EXPECT_EQ(log.Count("^Navigation mesh build failed: no walkable floor$"), 1);
  EXPECT_FALSE(a->SetDestination({5, 0, 5}));
  w.Step(30);
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathInvalid);
  EXPECT_EQ(GetPathRemainingDistance(a), std::numeric_limits<float>::max());
  EXPECT_EQ(a->transform()->position(), Vec3(1, 0, 2));
  // The looser pattern would also catch a failure worded differently, over all 33 frames.
  EXPECT_EQ(log.Count("failed"), 1) << "a failed build is not retried every frame";
}

// Values that are not finite numbers (a formula gone wrong, an infinity copied along): a bad setting takes
// its default and a bad floor or obstacle is left out, each with a warning; the rest of the level still
// gets its mesh.
TEST(NavMeshBuild, ValuesTheBuilderCannotTakeAreLeftOutWithAWarning) {
  const float inf = Mathf::Infinity;
  struct Case {
    const char* name;
    std::function<void(NavWorld&, NavMeshSurface&)> spoil;
    std::string warning;
  };
  // Floors and obstacles are numbered from 0 in the warnings, so the floor added second is
  // reported as floor 1.
  const std::vector<Case> cases = {
      {"agent radius", [&](NavWorld&, NavMeshSurface& s) { s.agentRadius = inf; },
       "NavMeshSurface on Ground: agentRadius inf is not a usable number; 0.5 is used"},
      {"agent height", [&](NavWorld&, NavMeshSurface& s) { s.agentHeight = -inf; },
       "NavMeshSurface on Ground: agentHeight -inf is not a usable number; 2 is used"},
      {"cell size", [&](NavWorld&, NavMeshSurface& s) { s.cellSize = std::nanf(""); },
       "NavMeshSurface on Ground: cellSize nan is not a usable number; 0.25 is used"},
      {"a second floor", [&](NavWorld&, NavMeshSurface& s) { s.floors.push_back(Floor({40, 0, 0}, {inf, 10})); },
       "NavMeshSurface on Ground: floor 1 has corners that are not finite numbers; it is left out"},
      {"an obstacle of the surface", [&](NavWorld&, NavMeshSurface& s) { s.obstacles.push_back(Box({0, inf, 0}, {1, 1, 1})); },
       "NavMeshSurface on Ground: obstacle 0 has corners that are not finite numbers; it is left out"},
      {"an obstacle component", [&](NavWorld& w, NavMeshSurface&) {
         w.scene.CreateGameObject("Crate")->AddComponent<NavMeshObstacle>()->size = {inf, 1, 1};
       }, "NavMeshObstacle on Crate has corners that are not finite numbers; it is left out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavMeshBuilder::ClearCache();
    LogCapture log;
    NavWorld w;
    NavMeshSurface* s = w.AddSurface({Floor({0, 0, 0}, {20, 20})});
    // Spoiled before the first step, so the only build of this world already meets the bad value.
    c.spoil(w, *s);
    w.Step();
    ASSERT_TRUE(w.nav().hasMesh());
    EXPECT_TRUE(w.OnMesh({0, 0, 0}));
    // Near the corner of the sound floor, which is walkable up to about 9.5: the whole floor must
    // survive, not just its middle.
    EXPECT_TRUE(w.OnMesh({8, 0, 8}));
    EXPECT_EQ(log.CountText(c.warning), 1) << (log.lines.empty() ? "no log line" : log.lines.front());
  }
  // Positive but absurd: the build is refused with an error rather than running out of int range.
  NavMeshBuilder::ClearCache();
  LogCapture log;
  NavWorld w;
  // The value is finite and positive, so it is not replaced by the default. A floor 20 wide would
  // need 2e31 cells, while an int ends near 2.1e9.
  w.AddSurface({Floor({0, 0, 0}, {20, 20})})->cellSize = 1e-30f;
  w.Step();
  EXPECT_FALSE(w.nav().hasMesh());
  EXPECT_EQ(log.CountText("Navigation mesh build failed: the cell size is too small, or the agent too large for it"), 1);
}

TEST(NavMeshBuild, ALevelFileDeclaresFloorsObstaclesAndAgents) {
  NavMeshBuilder::ClearCache();
  std::string path = ::testing::TempDir() + "nav_level.scene.json";
  {
    std::ofstream f(path);
    f << R"({ "objects": [
      { "name": "Ground", "components": [ { "type": "NavMeshSurface", "cellSize": 0.25, "agentRadius": 0.5,
          "floors": [ { "center": [0, 0, 0], "size": [30, 30] } ],
          "obstacles": [ { "center": [0, 1, 0], "size": [12, 2, 1], "yaw": 90 } ] } ] },
      { "name": "Crate", "position": [6, 0, 6], "rotation": [0, 90, 0],
        "components": [ { "type": "NavMeshObstacle", "center": [0, 1, 0], "size": [4, 2, 1] } ] },
      { "name": "Worker", "position": [-6, 0, -1],
        "components": [ { "type": "NavMeshAgent", "speed": 5, "stoppingDistance": 0.5, "angularSpeed": 360 } ] }
    ] })";
  }
  NavWorld w;
  std::vector<std::string> problems;
  ASSERT_TRUE(LoadSceneFile(w.scene, path, &problems));
  // The message is evaluated only if the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  w.Step();
  ASSERT_TRUE(w.nav().hasMesh());
  // The wall is 12 long with a yaw of 90, so it covers z −6..6 at x ±0.5. Without the turn this
  // point would be walkable and (3, 0, 0) would be cut.
  EXPECT_FALSE(w.OnMesh({0, 0, 3})) << "the turned wall runs along z";
  EXPECT_TRUE(w.OnMesh({3, 0, 0}));
  // Turned with its object, the crate covers x 5.5..6.5 and z 4..8. Unturned it would end at z 6.5
  // and reach x 8, which swaps both answers.
  EXPECT_FALSE(w.OnMesh({6, 0, 7.5f})) << "the crate, turned with its object";
  EXPECT_TRUE(w.OnMesh({8, 0, 6}));
  auto* agent = w.scene.Find("Worker")->GetComponent<NavMeshAgent>();
  ASSERT_NE(agent, nullptr);
  EXPECT_EQ(agent->speed, 5.0f);
  ASSERT_TRUE(agent->SetDestination({6, 0, 1}));
  w.Seconds(8);
  // The agent should halt at the stopping distance of 0.5 given in the file, which shows that the
  // loaded value is really used.
  EXPECT_NEAR(FlatDistance(agent->transform()->position(), {6, 0, 1}), 0.5f, 0.1f);
}

}  // namespace
