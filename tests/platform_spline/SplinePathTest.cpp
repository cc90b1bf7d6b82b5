#include <gtest/gtest.h>

#include <cmath>

#include "platform/log/Log.h"
#include "platform/spline/SplinePath.h"

namespace {
class SplinePathTest : public ::testing::Test {
 protected:
  SplinePath* Path(std::vector<Vec3> pts, bool closed = false) {
    GameObject* g = scene.CreateGameObject("Path");
    auto* p = g->AddComponent<SplinePath>();
    p->points = std::move(pts);
    p->closed = closed;
    return p;
  }
  Scene scene;
};

void ExpectNear(const Vec3& a, const Vec3& b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST_F(SplinePathTest, StraightPolylineHasItsOwnLengthAndEvenSpacing) {
  // Uneven spacing on one line: the curve stays on the line and never runs backwards.
  auto* p = Path({{0, 0, 0}, {3, 0, 0}, {4, 0, 0}, {10, 0, 0}});
  EXPECT_FLOAT_EQ(p->length(), 10);
  for (float d : {0.0f, 1.0f, 2.5f, 3.5f, 7.0f, 9.99f, 10.0f}) ExpectNear(p->GetPointAtDistance(d), {d, 0, 0}, 1e-3f);
  // A queue's places every 2 units: the sixth lies exactly at the end.
  ExpectNear(p->GetPointAtDistance(2 * 5), p->endPoint(), 1e-6f);
  EXPECT_NEAR(p->GetRotationAtDistance(4).eulerAngles().y, 90, 1e-2f);  // heading +X
}

TEST_F(SplinePathTest, LShapedPathPassesTheCornerAtHalfItsLength) {
  auto* p = Path({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}});
  float len = p->length();
  EXPECT_GT(len, 19.0f);  // rounding the corner, not far from the polyline's 20
  EXPECT_LT(len, 21.0f);
  // Symmetric about the corner: half the length is the corner, heading diagonally through it.
  ExpectNear(p->GetPointAtDistance(len / 2), {10, 0, 0}, 1e-2f);
  EXPECT_NEAR(p->GetRotationAtDistance(len / 2).eulerAngles().y, 45, 0.5f);
  EXPECT_NEAR(Mathf::DeltaAngle(p->GetRotationAtDistance(len).eulerAngles().y, 0), 0, 1e-2f);  // ends heading +Z
  Vec3 dir = p->GetDirectionAtDistance(len / 2);
  EXPECT_NEAR(dir.magnitude(), 1, 1e-5f);
}

TEST_F(SplinePathTest, DistancesClampAtBothEnds) {
  auto* p = Path({{0, 0, 0}, {0, 0, 5}, {5, 0, 5}});
  float len = p->length();
  struct Case {
    float d;
    Vec3 expected;
  };
  for (Case c : {Case{-3, {0, 0, 0}}, Case{0, {0, 0, 0}}, Case{len, {5, 0, 5}}, Case{len + 100, {5, 0, 5}},
                 Case{NAN, {0, 0, 0}}})
    ExpectNear(p->GetPointAtDistance(c.d), c.expected, 1e-5f);
  EXPECT_NEAR(p->GetRotationAtDistance(len + 100).eulerAngles().y, 90, 1e-2f);  // the end's heading
  EXPECT_NEAR(Mathf::DeltaAngle(p->GetRotationAtDistance(-1).eulerAngles().y, 0), 0, 1e-2f);
}

TEST_F(SplinePathTest, ArcLengthIsEvenToAPercentOfASegment) {
  // A wavy open path with long and short segments.
  auto* p = Path({{0, 0, 0}, {8, 0, 3}, {9, 0, 4}, {14, 0, -6}, {30, 0, 0}, {31, 2, 1}});
  const int steps = 2000;
  float len = p->length();
  float step = len / steps;
  float shortest = 1.4142f;  // the segment from (8, 0, 3) to (9, 0, 4)
  double sum = 0;
  Vec3 prev = p->GetPointAtDistance(0);
  float worst = 0;
  for (int i = 1; i <= steps; ++i) {
    Vec3 q = p->GetPointAtDistance(step * i);
    float chord = (q - prev).magnitude();
    worst = std::max(worst, std::fabs(chord - step));
    sum += chord;
    prev = q;
  }
  EXPECT_LT(worst, 0.01f * shortest);
  EXPECT_NEAR(sum, len, 0.01 * shortest);

  // A closed ring through twelve points of a circle: length and every point close to the circle.
  std::vector<Vec3> ring;
  const float radius = 6;
  for (int i = 0; i < 12; ++i) {
    float a = static_cast<float>(i) * 30 * kDeg2Rad;
    ring.push_back({radius * std::sin(a), 0, radius * std::cos(a)});
  }
  auto* circle = Path(ring, true);
  EXPECT_NEAR(circle->length(), 2 * kPi * radius, 0.01f * 2 * kPi * radius);
  for (float d = 0; d < circle->length(); d += 0.37f)
    EXPECT_NEAR(circle->GetPointAtDistance(d).magnitude(), radius, 0.01f * radius);
  ExpectNear(circle->GetPointAtDistance(circle->length() + 1), circle->GetPointAtDistance(1), 1e-3f);  // wraps
}

TEST_F(SplinePathTest, WorldSpaceFollowsTheObjectAndRebuildsOnChange) {
  auto* p = Path({{0, 0, 0}, {0, 0, 10}});
  p->transform()->SetPositionAndRotation({100, 0, 0}, Quat::Euler(0, 90, 0));
  ExpectNear(p->endPoint(), {110, 0, 0}, 1e-4f);
  EXPECT_NEAR(p->GetRotationAtDistance(5).eulerAngles().y, 90, 1e-2f);
  p->transform()->setLocalScale({2, 2, 2});
  EXPECT_NEAR(p->length(), 20, 1e-4f);
  p->points.push_back({10, 0, 10});
  auto* unscaled = Path(p->points);
  EXPECT_NEAR(p->length(), 2 * unscaled->length(), 5e-3f);  // same curve, twice the size
  ExpectNear(p->endPoint(), {120, 0, -20}, 1e-4f);
  p->points = {{0, 0, 0}, {0, 0, 3}};
  EXPECT_NEAR(p->length(), 6, 1e-4f);
}

TEST_F(SplinePathTest, DegeneratePathsStayUsable) {
  std::vector<std::string> warnings;
  int id = Log::AddListener([&](LogLevel l, const std::string& m) {
    if (l == LogLevel::Warning) warnings.push_back(m);
  });
  auto* empty = Path({});
  empty->transform()->setPosition({1, 2, 3});
  EXPECT_EQ(empty->length(), 0);
  ExpectNear(empty->GetPointAtDistance(4), {1, 2, 3}, 1e-6f);
  empty->GetPointAtDistance(5);
  EXPECT_EQ(warnings.size(), 1u);  // reported once

  auto* single = Path({{4, 0, 4}});
  EXPECT_EQ(single->length(), 0);
  ExpectNear(single->GetPointAtDistance(1), {4, 0, 4}, 1e-6f);

  // Repeated points count once.
  auto* repeated = Path({{0, 0, 0}, {0, 0, 0}, {0, 0, 4}, {0, 0, 4}});
  EXPECT_FLOAT_EQ(repeated->length(), 4);
  ExpectNear(repeated->GetPointAtDistance(2), {0, 0, 2}, 1e-4f);

  // A point that is not a finite number is left out, with a warning.
  warnings.clear();
  auto* spoiled = Path({{0, 0, 0}, {Mathf::Infinity, 0, 0}, {0, 0, 4}});
  EXPECT_FLOAT_EQ(spoiled->length(), 4);
  ExpectNear(spoiled->GetPointAtDistance(2), {0, 0, 2}, 1e-4f);
  EXPECT_EQ(warnings, std::vector<std::string>{"SplinePath on Path: point 1 is not a finite number in the world; it is left out"});
  // Points a float's range apart: a path all the same, sampled as finely as any.
  auto* vast = Path({{-1e38f, 0, 0}, {1e38f, 0, 0}});
  EXPECT_GT(vast->length(), 1e38f);
  // A closed path wraps any finite distance; an endless one ends where it started.
  auto* ring = Path({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}}, true);
  ExpectNear(ring->GetPointAtDistance(Mathf::Infinity), {0, 0, 0}, 1e-4f);
  Log::RemoveListener(id);
}
