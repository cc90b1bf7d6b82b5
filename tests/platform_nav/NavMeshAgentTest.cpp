/*
 * These tests walk navigation agents over small generated floors and check where they end up, how
 * they get there and what they report on the way. Most use a fixture whose floor is split by a
 * wall, so a path either runs free beside it or has to bend round one end; the others build their
 * own floors. A test adds an agent, gives it a destination and advances the world by frames or
 * seconds, and only then reads its position, path and velocity. Pending, refused and dropped state
 * is read before the next step, because the calls themselves must set it. The mesh cache outlives
 * a world, so it is cleared before a floor is added.
 */
#include <gtest/gtest.h>

#include <limits>

#include "NavTestWorld.h"
#include "platform/nav/NavQueries.h"
#include "support/LogCapture.h"

namespace {

// The largest finite float, not infinity. It is what the remaining distance gives when there is no
// usable path, and the starting value for the searches for a minimum.
constexpr float kFar = std::numeric_limits<float>::max();

// A 30 × 30 floor with a wall across the middle (x −0.5..0.5, z −6..6), so that going from one side to
// the other bends around one of its ends.
class NavAgentTest : public ::testing::Test {
 protected:
  // Runs before each test, so each one gets its own world and a mesh built from this floor instead
  // of one left in the cache by an earlier test.
  void SetUp() override {
    NavMeshBuilder::ClearCache();
    w.AddSurface({Floor({0, 0, 0}, {30, 30})}, {Box(kWallCenter, kWallSize)});
  }
  // Tests the wall's footprint widened by the margin on all four sides and ignores height. With a
  // margin of 0.1 the forbidden area is x within ±0.6 and z within ±6.1.
  static bool InsideWall(const Vec3& p, float margin) {
    return std::fabs(p.x - kWallCenter.x) < kWallSize.x / 2 + margin &&
           std::fabs(p.z - kWallCenter.z) < kWallSize.z / 2 + margin;
  }
  // Both the carved box and InsideWall read these two constants, so the check moves along if the
  // wall does. The centre is 1 up because the wall is 2 high and stands on the floor.
  static constexpr Vec3 kWallCenter{0, 1, 0};
  static constexpr Vec3 kWallSize{1, 2, 12};
  NavWorld w;
};

// Each case crosses from one side of the wall to the other with a new agent. The step callback
// returns false throughout, so it samples the walk on the frames of the whole 12 seconds and never
// ends it early.
TEST_F(NavAgentTest, WalksAroundAnObstacleAndStopsAtItsStoppingDistance) {
  struct Case {
    float stoppingDistance;
    bool autoBraking;
    float closest, farthest;  // where it ends, measured from the target
  };
  // Without auto braking the agent keeps its speed up to the stopping distance and then slides on.
  // At speed 3.5 and acceleration 8 it needs 3.5² / 16, about 0.77, to stop, so from 1.5 it ends
  // near 0.7; hence the lower bound of 0.5 in the last case.
  const std::vector<Case> cases = {{0, true, 0, 0.05f}, {1.5f, true, 1.2f, 1.55f}, {1.5f, false, 0.5f, 1.55f}};
  const Vec3 target{6, 0, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stoppingDistance " << c.stoppingDistance << " autoBraking " << c.autoBraking);
    NavMeshAgent* a = w.AddAgent({-6, 0, -1});
    a->stoppingDistance = c.stoppingDistance;
    a->autoBraking = c.autoBraking;
    ASSERT_TRUE(a->SetDestination(target));
    // A straight path has two corners, its start and its end. The largest count is kept because
    // corners drop away once the agent has passed them.
    size_t mostCorners = 0;
    bool enteredWall = false;
    w.StepUntil(
        [&] {
          mostCorners = std::max(mostCorners, a->corners().size());
          enteredWall = enteredWall || InsideWall(a->transform()->position(), 0.1f);
          return false;
        },
        12.0f);
    EXPECT_GT(mostCorners, 2u) << "the path bends around the wall";
    EXPECT_FALSE(enteredWall);
    float left = FlatDistance(a->transform()->position(), target);
    EXPECT_GE(left, c.closest);
    EXPECT_LE(left, c.farthest);
    EXPECT_LT(a->velocity().magnitude(), 0.05f) << "it came to rest";
    Destroy(a->gameObject());
    // The step lets the destruction take effect, so that the next case's agent does not start in
    // the same place as this one.
    w.Step();
  }
}

TEST_F(NavAgentTest, CornersRunFromTheAgentToTheDestination) {
  NavMeshAgent* a = w.AddAgent({-6, 0, -1});
  ASSERT_TRUE(a->SetDestination({6, 0, 1}));
  // StepUntil gives the number of frames it took, and a value above 0 shows that the path came
  // within the second.
  ASSERT_GT(w.StepUntil([&] { return a->hasPath(); }, 1.0f), 0);
  std::vector<Vec3> c = a->corners();
  ASSERT_GE(c.size(), 3u);
  EXPECT_LT(Vec3::Distance(c.front(), a->transform()->position()), 0.01f);
  EXPECT_LT(Vec3::Distance(c.back(), a->destination()), 0.01f);
  // It goes round an end of the wall, clear of it by about the agent's radius.
  bool roundAnEnd = false;
  // The wall ends at z ±6, so a corner beyond 6.2 and close to x 0 can only lie round an end. A
  // radius of 0.5 would put it near 6.5; the lower limit leaves room for the coarseness of the
  // mesh.
  for (const Vec3& p : c) roundAnEnd = roundAnEnd || (std::fabs(p.z) > 6.2f && std::fabs(p.x) < 1.5f);
  EXPECT_TRUE(roundAnEnd);
}

TEST_F(NavAgentTest, PathIsPendingThenFoundWithinAFewFrames) {
  NavMeshAgent* a = w.AddAgent({-10, 0, 10});
  w.Step();
  EXPECT_FALSE(a->pathPending());
  EXPECT_FALSE(a->hasPath());
  ASSERT_TRUE(a->SetDestination({10, 0, -10}));
  // No step lies between the call and this check: the request itself must mark the path as
  // pending, and the search is done in the frames that follow.
  EXPECT_TRUE(a->pathPending());
  EXPECT_FALSE(a->hasPath());
  int frames = w.StepUntil([&] { return !a->pathPending(); }, 1.0f);
  EXPECT_GE(frames, 1);
  EXPECT_LE(frames, 3);
  EXPECT_TRUE(a->hasPath());
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
}

TEST_F(NavAgentTest, DestinationsSnapToTheMeshOrAreRefused) {
  NavMeshAgent* a = w.AddAgent({-10, 0, 0});
  // Inside the wall: the nearest walkable point, beside it.
  ASSERT_TRUE(a->SetDestination({0, 0, 0}));
  Vec3 d = a->destination();
  // The wall's face is at 0.5 and the mesh keeps another 0.5 for the agent's radius, so the
  // nearest walkable point lies near x 1.0 on either side. The upper limit allows for the mesh's
  // cell size.
  EXPECT_GT(std::fabs(d.x), 0.9f);
  EXPECT_LT(std::fabs(d.x), 1.4f);
  EXPECT_TRUE(w.OnMesh(d));
  // Far from any floor: refused, and the earlier destination stays.
  EXPECT_FALSE(a->SetDestination({0, 0, 60}));
  // Compared exactly, since a refused call must leave the stored destination untouched and not
  // snap it again.
  EXPECT_EQ(a->destination(), d);
  w.Seconds(10);
  EXPECT_LT(FlatDistance(a->transform()->position(), d), 0.1f);
}

TEST(NavAgentIslands, ATargetOnAnotherIslandGivesAPartialPath) {
  NavMeshBuilder::ClearCache();
  NavWorld w;
  // The floors cover x −5..5 and 15..25, and the gap of 10 between them has no mesh to cross.
  w.AddSurface({Floor({0, 0, 0}, {10, 10}), Floor({20, 0, 0}, {10, 10})});
  NavMeshAgent* a = w.AddAgent({-2, 0, 0});
  ASSERT_TRUE(a->SetDestination({20, 0, 0}));
  ASSERT_GT(w.StepUntil([&] { return !a->pathPending(); }, 1.0f), 0);
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathPartial);
  EXPECT_TRUE(a->hasPath());
  w.Seconds(5);
  // As far as it can get: the edge of its own island.
  EXPECT_GT(a->transform()->position().x, 4.0f);
  // The floor ends at 5 but the mesh stops about a radius short of it, near 4.5.
  EXPECT_LT(a->transform()->position().x, 5.0f);
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathPartial);
}

// Both the setter and a plain write to the field have to reach an agent that is already walking,
// so the steps use one of each after a first measurement with no change.
TEST_F(NavAgentTest, SpeedChangedAtRunTimeTakesEffect) {
  NavMeshAgent* a = w.AddAgent({-13, 0, 10});
  a->acceleration = 1000;  // reaches its speed at once, so distance per second reads the speed
  a->speed = 2;
  ASSERT_TRUE(a->SetDestination({13, 0, 10}));
  w.Seconds(0.5f);
  struct Step {
    std::function<void()> change;
    float expected;
  };
  // The order keeps the whole walk at roughly 10 of the 26 units to the target, so braking at the
  // end never disturbs a measurement.
  std::vector<Step> steps = {{[] {}, 2.0f}, {[&] { a->setSpeed(5); }, 5.0f}, {[&] { a->speed = 1; }, 1.0f}};
  for (auto& s : steps) {
    s.change();
    w.Seconds(0.1f);  // let the crowd settle on the new speed
    float x0 = a->transform()->position().x;
    w.Seconds(1.0f);
    EXPECT_NEAR(a->transform()->position().x - x0, s.expected, 0.1f);
  }
}

TEST_F(NavAgentTest, TurnsToFaceWhereItWalksAtItsAngularSpeed) {
  NavMeshAgent* a = w.AddAgent({-13, 0, 10});
  a->angularSpeed = 90;
  ASSERT_TRUE(a->SetDestination({13, 0, 10}));  // along +x, a quarter turn from its facing (+z)
  w.Seconds(0.5f);
  // Half a second at 90 degrees per second gives 45. After 1.5 seconds the same rate would give
  // 135, so the later check for 90 also shows that the turn stops at the walking direction.
  EXPECT_NEAR(a->transform()->eulerAngles().y, 45.0f, 3.0f);
  w.Seconds(1.0f);
  EXPECT_NEAR(a->transform()->eulerAngles().y, 90.0f, 1.0f);
}

TEST_F(NavAgentTest, WarpMovesAtOnceAndTheAgentWalksOnFromThere) {
  NavMeshAgent* a = w.AddAgent({-10, 0, 10});
  ASSERT_TRUE(a->SetDestination({10, 0, 10}));
  w.Seconds(1);
  ASSERT_TRUE(a->Warp({8, 0, -10}));
  // Read before any step, as the warp has to move the transform itself and not wait for the
  // crowd's next update.
  EXPECT_LT(Vec3::Distance(a->transform()->position(), {8, 0, -10}), 0.01f);
  EXPECT_FALSE(a->hasPath()) << "a warp clears the path";
  EXPECT_EQ(a->velocity(), Vec3::zero());
  w.Seconds(1);
  EXPECT_LT(FlatDistance(a->transform()->position(), {8, 0, -10}), 0.01f) << "no path, no walking";

  ASSERT_TRUE(a->SetDestination({8, 0, 10}));
  // The largest sideways drift from x 8. An agent whose crowd position had stayed behind at the
  // old place would be drawn off this line.
  float farthestFromLane = 0;
  w.StepUntil(
      [&] {
        farthestFromLane = std::max(farthestFromLane, std::fabs(a->transform()->position().x - 8));
        return false;
      },
      8.0f);
  EXPECT_LT(FlatDistance(a->transform()->position(), {8, 0, 10}), 0.05f);
  EXPECT_LT(farthestFromLane, 0.05f) << "it walked straight up from where it was warped to";

  // A refused warp returns false and must leave the agent where it stands, not at the nearest edge
  // of the mesh.
  EXPECT_FALSE(a->Warp({0, 0, 60})) << "no mesh there";
  EXPECT_LT(FlatDistance(a->transform()->position(), {8, 0, 10}), 0.05f);
}

// Writing the transform differs from a warp: the agent is taken to the new place but keeps its
// destination and finds its way there again.
TEST_F(NavAgentTest, CodeMovingAnEnabledAgentPutsItThereOnItsWay) {
  NavMeshAgent* a = w.AddAgent({-10, 0, 10});
  ASSERT_TRUE(a->SetDestination({10, 0, 10}));
  w.Seconds(1);
  a->transform()->setPosition({5, 0, -10});
  w.Step();
  // The margin of 0.2 leaves room for what the agent may already walk in the frame that picks up
  // the move.
  EXPECT_LT(FlatDistance(a->transform()->position(), {5, 0, -10}), 0.2f);
  w.Seconds(8);
  EXPECT_LT(FlatDistance(a->transform()->position(), {10, 0, 10}), 0.05f) << "it kept its destination";
  // Put where no mesh is, it stays on the mesh.
  a->transform()->setPosition({0, 0, 60});
  w.Step();
  EXPECT_LT(FlatDistance(a->transform()->position(), {10, 0, 10}), 0.05f);
}

TEST_F(NavAgentTest, ADisabledAgentStaysWhereCodePutsItAndRejoinsFromThere) {
  NavMeshAgent* a = w.AddAgent({-10, 0, 10});
  ASSERT_TRUE(a->SetDestination({10, 0, 10}));
  w.Seconds(1);
  a->setEnabled(false);
  // The count drops inside setEnabled, with no step needed. It is checked the same way when the
  // agent is enabled again and when its object is switched off and on.
  EXPECT_EQ(w.nav().activeAgentCount(), 0);
  Vec3 where = a->transform()->position();
  w.Seconds(1);
  EXPECT_EQ(a->transform()->position(), where) << "the crowd no longer moves it";
  a->transform()->setPosition({3, 0, -5});
  w.Seconds(1);
  // Exact equality: a crowd still holding the agent would write its own position back over the one
  // set here.
  EXPECT_EQ(a->transform()->position(), Vec3(3, 0, -5));

  a->setEnabled(true);
  EXPECT_EQ(w.nav().activeAgentCount(), 1);
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_FALSE(a->hasPath()) << "disabling dropped the old path";
  w.Step();
  EXPECT_LT(FlatDistance(a->transform()->position(), {3, 0, -5}), 0.01f);
  ASSERT_TRUE(a->SetDestination({3, 0, -12}));
  w.Step(10);
  Vec3 p = a->transform()->position();
  // Ten frames are enough to tell the direction. From the old place at z 10 the agent could not be
  // below −5.05 by now.
  EXPECT_LT(p.z, -5.05f) << "walking from where it was put";
  EXPECT_LT(std::fabs(p.x - 3), 0.05f);

  // Deactivating the object takes it out of the crowd as well.
  a->gameObject()->SetActive(false);
  EXPECT_EQ(w.nav().activeAgentCount(), 0);
  a->gameObject()->SetActive(true);
  EXPECT_EQ(w.nav().activeAgentCount(), 1);
}

TEST_F(NavAgentTest, AStoppedAgentBrakesKeepsItsPathAndResumes) {
  NavMeshAgent* a = w.AddAgent({-13, 0, 10});
  ASSERT_TRUE(a->SetDestination({13, 0, 10}));
  w.Seconds(1.5f);
  // Speed and position are read right after the stop and before any step, so they describe the
  // moment when braking begins. At speed 3.5 and acceleration 8 the allowed slide is 12.25 / 16 +
  // 0.1, about 0.87.
  a->setIsStopped(true);
  float speed = a->velocity().magnitude();
  float x0 = a->transform()->position().x;
  w.Seconds(1.5f);
  EXPECT_LT(a->velocity().magnitude(), 0.01f);
  // It brakes with its acceleration: v² / 2a at most, and a little for the frame it started in.
  EXPECT_LT(a->transform()->position().x - x0, speed * speed / (2 * a->acceleration) + 0.1f);
  EXPECT_TRUE(a->hasPath());
  // Giving a destination while stopped is accepted, yet only setIsStopped(false) may set the agent
  // moving again.
  ASSERT_TRUE(a->SetDestination({13, 0, 10}));
  w.Seconds(1);
  EXPECT_LT(a->velocity().magnitude(), 0.01f) << "a new destination does not resume it";
  a->setIsStopped(false);
  w.Seconds(10);
  EXPECT_LT(FlatDistance(a->transform()->position(), {13, 0, 10}), 0.05f);
}

TEST_F(NavAgentTest, RemainingPathDistanceFollowsItsRules) {
  NavMeshAgent* fresh = w.AddAgent({-10, 0, -10}, "Fresh");
  NavMeshAgent* straight = w.AddAgent({-10, 0, 10}, "Straight");
  NavMeshAgent* around = w.AddAgent({-6, 0, -1}, "Around");
  NavMeshAgent* offMesh = w.AddAgent({0, 0, 60}, "OffMesh");
  w.Step();
  ASSERT_TRUE(straight->SetDestination({10, 0, 10}));
  ASSERT_TRUE(around->SetDestination({6, 0, 1}));
  // The destination was set in this same frame, so there is no path to measure yet. The three
  // steps below cover the longest search the tests allow.
  EXPECT_EQ(GetPathRemainingDistance(straight), kFar) << "pending";
  w.Step(3);
  ASSERT_TRUE(straight->hasPath());
  ASSERT_TRUE(around->hasPath());

  struct Case {
    const char* what;
    const NavMeshAgent* agent;
    float expected;
  };
  // The expected lengths are taken with no step before the comparison. One more frame would move
  // the agents and break the near-exact match.
  float straightLeft = Vec3::Distance(straight->transform()->position(), straight->destination());
  std::vector<Vec3> c = around->corners();
  float aroundLeft = 0;
  for (size_t i = 1; i < c.size(); ++i) aroundLeft += Vec3::Distance(c[i - 1], c[i]);
  const std::vector<Case> cases = {
      {"no agent", nullptr, kFar},
      {"no path, no corners", fresh, kFar},
      {"not on the mesh: invalid", offMesh, kFar},
      {"a straight path: its length", straight, straightLeft},
      {"a bent path: the sum along its corners", around, aroundLeft},
  };
  for (const Case& k : cases) EXPECT_FLOAT_EQ(GetPathRemainingDistance(k.agent), k.expected) << k.what;
  // Makes sure that the bent case proves something: if the path were as long as the straight line,
  // a function that ignored the corners would pass too.
  EXPECT_GT(aroundLeft, Vec3::Distance(around->transform()->position(), around->destination()) + 1.0f);
  EXPECT_EQ(offMesh->pathStatus(), NavMeshPathStatus::PathInvalid);
  EXPECT_NEAR(straight->remainingDistance(), straightLeft, 1e-4f);
}

// Agents start evenly on a ring of radius 12, about 2.5 apart, and each heads for the opposite
// point, so they all meet in the middle. The callback compares every pair once per frame and never
// ends the 30 seconds early.
TEST(NavCrowd, ThirtyAgentsCrossingEachOtherKeepApart) {
  NavMeshBuilder::ClearCache();
  NavWorld w;
  w.AddSurface({Floor({0, 0, 0}, {40, 40})});
  constexpr int kAgents = 30;
  constexpr float kRing = 12;
  std::vector<NavMeshAgent*> agents;
  std::vector<Vec3> targets;
  for (int i = 0; i < kAgents; ++i) {
    float a = 2 * 3.14159265f * static_cast<float>(i) / kAgents;
    Vec3 p{kRing * std::cos(a), 0, kRing * std::sin(a)};
    agents.push_back(w.AddAgent(p, "Walker" + std::to_string(i)));
    targets.push_back(-p);  // everyone crosses the middle at once
  }
  w.Step();
  for (int i = 0; i < kAgents; ++i) ASSERT_TRUE(agents[i]->SetDestination(targets[i]));
  const float radius = agents[0]->radius;
  float closest = kFar;
  int frames = 0, roomyFrames = 0;
  w.StepUntil(
      [&] {
        float frameClosest = kFar;
        for (int i = 0; i < kAgents; ++i)
          for (int j = i + 1; j < kAgents; ++j)
            frameClosest = std::min(frameClosest, FlatDistance(agents[i]->transform()->position(),
                                                               agents[j]->transform()->position()));
        closest = std::min(closest, frameClosest);
        ++frames;
        // With a radius of 0.5 two agents touch at a centre distance of 1.0. A frame counts as
        // roomy when its closest pair is at least 0.75 apart, and one closer pair is enough to
        // lose the frame.
        if (frameClosest >= 1.5f * radius) ++roomyFrames;
        return false;
      },
      30.0f);
  EXPECT_GE(closest, radius) << "no two agents ever overlap by more than half";
  // Pushing apart on contact alone stays 1.5 radius apart in about 93 % of the frames; steering round
  // each other does so all the time.
  EXPECT_GE(static_cast<float>(roomyFrames) / frames, 0.98f) << "1.5 radius apart or more nearly always";
  int arrived = 0;
  for (int i = 0; i < kAgents; ++i)
    if (FlatDistance(agents[i]->transform()->position(), targets[i]) < 0.5f) ++arrived;
  // Keeping apart must not be bought by standing still or being pushed aside, so each agent also
  // has to reach its own target.
  EXPECT_EQ(arrived, kAgents);
}

// Values that are not finite numbers (a formula gone wrong, an infinity copied along), and radii so wide that
// the crowd's neighbour search would run for ever, fall back (that field alone) with one warning; the agent
// still walks.
TEST_F(NavAgentTest, ValuesTheCrowdCannotTakeFallBackWithAWarning) {
  const float inf = Mathf::Infinity, nan = std::nanf("");
  struct Case {
    const char* name;
    std::function<void(NavMeshAgent&)> set;
    std::string warning;
    float endsWithin;  // of the destination, after 8 s
  };
  const std::vector<Case> cases = {
      // The crowd eases the last two radii of a path, so a 10 m wide walker creeps up on its target.
      {"radius wider than a building", [](NavMeshAgent& a) { a.radius = 1e6f; },
       "NavMeshAgent on Walker: radius is wider than the crowd can handle; 10 is used", 6},
      {"radius", [&](NavMeshAgent& a) { a.radius = inf; },
       "NavMeshAgent on Walker: radius is not a finite number; 0.5 is used", 0.1f},
      {"speed", [&](NavMeshAgent& a) { a.speed = inf; },
       "NavMeshAgent on Walker: speed is not a finite number; 3.5 is used", 0.1f},
      {"acceleration", [&](NavMeshAgent& a) { a.acceleration = nan; },
       "NavMeshAgent on Walker: acceleration is not a finite number; 8 is used", 0.1f},
      {"stopping distance", [&](NavMeshAgent& a) { a.stoppingDistance = nan; },
       "NavMeshAgent on Walker: stoppingDistance is not a finite number; 0 is used", 0.1f},
      {"set while walking", [&](NavMeshAgent& a) { a.setSpeed(inf); },
       "NavMeshAgent on Walker: speed is not a finite number; 3.5 is used", 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case, so the count below cannot include a warning from an earlier
    // one.
    LogCapture log;
    NavMeshAgent* a = w.AddAgent({-10, 0, 10});
    // One frame with sound values comes first, so the bad value reaches an agent that is already
    // running.
    w.Step();
    c.set(*a);
    ASSERT_TRUE(a->SetDestination({10, 0, 10}));
    w.Seconds(8);
    EXPECT_LT(FlatDistance(a->transform()->position(), {10, 0, 10}), c.endsWithin);
    // The field stays bad for the whole 8 seconds, so a count of 1 also shows that the warning is
    // not repeated every frame.
    EXPECT_EQ(log.CountText(c.warning), 1) << (log.lines.empty() ? "no log line" : log.lines.back());
    Destroy(a->gameObject());
    w.Step();
  }
}

TEST_F(NavAgentTest, ADestroyedAgentLeavesTheCrowdWhichGoesOn) {
  NavMeshAgent* a = w.AddAgent({-10, 0, 10}, "A");
  NavMeshAgent* b = w.AddAgent({-10, 0, 8}, "B");
  NavMeshAgent* c = w.AddAgent({-10, 0, 12}, "C");
  for (NavMeshAgent* x : {a, b, c}) ASSERT_TRUE(x->SetDestination({10, 0, 10}));
  w.Seconds(1);
  Ref<NavMeshAgent> bRef(b);
  Destroy(b->gameObject());
  w.Step();
  // Destroy took effect during the step, which is when the reference turns empty and the crowd
  // loses the agent. DestroyImmediate below needs no step.
  EXPECT_FALSE(bRef);
  EXPECT_EQ(w.nav().activeAgentCount(), 2);
  // A component destroyed on the spot, in the middle of a walk.
  GameObject* cObject = c->gameObject();
  // Only the component goes. Its object lives on, which is why its pointer was fetched beforehand
  // and can still be read at the end.
  w.scene.DestroyImmediate(c);
  EXPECT_EQ(w.nav().activeAgentCount(), 1);
  Vec3 cWhere = cObject->transform()->position();
  // A newcomer takes a freed slot and walks.
  NavMeshAgent* d = w.AddAgent({-10, 0, -10}, "D");
  ASSERT_TRUE(d->SetDestination({10, 0, -10}));
  w.Seconds(8);
  EXPECT_LT(FlatDistance(a->transform()->position(), {10, 0, 10}), 1.0f);
  EXPECT_LT(FlatDistance(d->transform()->position(), {10, 0, -10}), 0.05f);
  EXPECT_EQ(cObject->transform()->position(), cWhere) << "the agent's object no longer moves";
}

}  // namespace
