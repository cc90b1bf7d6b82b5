#include <gtest/gtest.h>

#include <cmath>

#include "platform/rope/Rope.h"
#include "support/TestWorld.h"

namespace {

struct RopeRig {
  RopeRig(Vec3 a, Vec3 b, float slack = 0.15f) {
    Transform* s = world.Create("Start")->transform();
    Transform* e = world.Create("End")->transform();
    s->setPosition(a);
    e->setPosition(b);
    rope = world.Create("Rope")->AddComponent<Rope>();
    rope->start = s;
    rope->end = e;
    rope->segments = 10;
    rope->slack = slack;
  }
  TestWorld world;
  Rope* rope = nullptr;
};

TEST(RopeTest, HangsBetweenItsEndsSaggingInTheMiddleAndRestingOnTheGround) {
  struct Case {
    const char* name;
    Vec3 a, b;
    bool onGround;  // the middle sags down to the ground
  };
  const Case cases[] = {
      {"short and high", {0, 3, 0}, {2, 3, 0}, false},
      {"long and low", {0, 0.8f, 0}, {0, 0.8f, 30}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RopeRig r(c.a, c.b);
    r.world.step();
    const auto& p = r.rope->points;
    ASSERT_EQ(p.size(), 11u);
    EXPECT_FLOAT_EQ(p.front().y, c.a.y);
    EXPECT_FLOAT_EQ(p.back().z, c.b.z);
    float lowest = p[5].y;
    EXPECT_LT(lowest, c.a.y);
    for (const Vec3& q : p) EXPECT_GE(q.y, 0.05f - 1e-5f);
    EXPECT_EQ(lowest <= 0.05f + 1e-5f, c.onGround);
  }
}

TEST(RopeTest, FollowsItsEndsEveryFrameAndEmptiesWithoutThem) {
  RopeRig r({0, 1, 0}, {4, 1, 0});
  r.world.step();
  r.rope->end->setPosition({0, 1, 8});
  r.world.step();
  EXPECT_FLOAT_EQ(r.rope->points.back().z, 8);
  r.world.scene->Destroy(r.rope->end->gameObject());
  r.world.step(2);
  EXPECT_TRUE(r.rope->points.empty());
}

// A hose laid round a building runs through its pegs: the peg itself is a point of the rope, each stretch sags
// on its own, and the stretch towards the peg stays on the line between the start and the peg (never cutting
// the corner through what it was laid round).
TEST(RopeTest, RunsThroughItsWaypointsInOrder) {
  RopeRig r({0, 1, 0}, {10, 1, 10});
  r.rope->waypoints = {{0, 0.05f, 10}};
  r.world.step();
  const auto& p = r.rope->points;
  ASSERT_EQ(p.size(), 21u);
  EXPECT_FLOAT_EQ(p.front().z, 0);
  EXPECT_FLOAT_EQ(p[10].x, 0);
  EXPECT_FLOAT_EQ(p[10].z, 10);
  EXPECT_FLOAT_EQ(p.back().x, 10);
  for (int i = 1; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(p[i].x, 0, 1e-5f);  // the first stretch runs north, at x = 0
    EXPECT_LT(p[i].y, 1);
    EXPECT_NEAR(p[10 + i].z, 10, 1e-5f);  // the second east, at z = 10
  }
  for (const Vec3& q : p) EXPECT_GE(q.y, 0.05f - 1e-5f);
}

}  // namespace
