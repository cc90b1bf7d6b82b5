/*
 * Checks keyframe curves: evaluation, key editing and the JSON form. Between two keys the value
 * follows a cubic Hermite built from the first key's outgoing and the second key's incoming
 * tangent; outside the keys the nearest end value holds. Keys stay sorted by time however they are
 * added or read, so an index follows time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/anim/AnimationCurve.h"
#include "platform/log/Log.h"

// The scaled ease at t = 1 of 4 is the same quarter as the plain one: 10 + 10 * 0.15625 = 11.5625.
// An infinite outgoing tangent makes a step, which holds 1 until the next key.
TEST(AnimationCurve, FactoriesEvaluateAndClampOutsideTheKeys) {
  struct Case {
    const char* what;
    AnimationCurve curve;
    float t, expected;
  };
  std::vector<Case> cases = {
      {"linear mid", AnimationCurve::Linear(0, 0, 2, 10), 0.5f, 2.5f},
      {"linear before", AnimationCurve::Linear(0, 0, 2, 10), -1, 0},
      {"linear after", AnimationCurve::Linear(0, 0, 2, 10), 3, 10},
      {"linear offset start", AnimationCurve::Linear(1, 4, 3, 0), 2.5f, 1},
      {"ease quarter", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},  // 3t^2 - 2t^3
      {"ease mid", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
      {"ease scaled", AnimationCurve::EaseInOut(0, 10, 4, 20), 1, 11.5625f},
      {"constant", AnimationCurve::Constant(0, 1, 7), 0.3f, 7},
      {"constant after", AnimationCurve::Constant(0, 1, 7), 9, 7},
      {"empty", AnimationCurve(), 0.5f, 0},
      {"single key", AnimationCurve({Keyframe(1, 3)}), -5, 3},
      {"step tangent", AnimationCurve({Keyframe(0, 1, 0, std::numeric_limits<float>::infinity()), Keyframe(1, 5)}), 0.9f, 1},
  };
  for (auto& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5f) << c.what;
}

TEST(AnimationCurve, HermiteUsesTangentsScaledBySegmentLength) {
  // Tangent slopes of 2 over a 2 s segment from 0 to 4: the straight line v = 2t.
  AnimationCurve c({Keyframe(0, 0, 0, 2), Keyframe(2, 4, 2, 0)});
  // The outer two points matter: at the middle equal tangents cancel out, so a missing length
  // factor would not show at t = 1.
  for (float t : {0.3f, 1.0f, 1.7f}) EXPECT_NEAR(c.Evaluate(t), 2 * t, 1e-5f);
  // Three keys: each segment uses its own pair.
  AnimationCurve bump({Keyframe(0, 0), Keyframe(1, 1), Keyframe(2, 0)});
  EXPECT_NEAR(bump.Evaluate(0.5f), 0.5f, 1e-5f);
  EXPECT_NEAR(bump.Evaluate(1.5f), 0.5f, 1e-5f);
  EXPECT_NEAR(bump.Evaluate(1.0f), 1.0f, 1e-6f);
}

TEST(AnimationCurve, KeysStaySortedAndReplaceAtTheSameTime) {
  AnimationCurve c;
  c.AddKey(2, 20);
  c.AddKey(0, 0);
  // AddKey returns the index at which the key landed, here between times 0 and 2.
  EXPECT_EQ(c.AddKey(1, 10), 1);
  c.AddKey(1, 11);
  ASSERT_EQ(c.length(), 3);
  EXPECT_FLOAT_EQ(c.keys()[1].value, 11);
  c.RemoveKey(7);  // out of range: nothing
  c.RemoveKey(0);
  EXPECT_FLOAT_EQ(c.keys()[0].time, 1);
}

TEST(AnimationCurveJson, RoundTripAndTolerantReading) {
  AnimationCurve c({Keyframe(0, 1, 0, 0.5f), Keyframe(2, 3, -1, std::numeric_limits<float>::infinity())});
  nlohmann::json j = c;
  // JSON has no number for infinity, so it is written as a string and has to be read back from
  // one.
  EXPECT_EQ(j.dump(), R"({"keys":[[0.0,1.0,0.0,0.5],[2.0,3.0,-1.0,"Infinity"]]})");
  EXPECT_EQ(j.get<AnimationCurve>(), c);
  nlohmann::ordered_json oj = c;  // the scene files' flavour
  EXPECT_EQ(oj.dump(), j.dump());
  EXPECT_EQ(oj.get<AnimationCurve>(), c);

  std::vector<std::string> warnings;
  int id = Log::AddListener([&](LogLevel l, const std::string& m) {
    if (l == LogLevel::Warning) warnings.push_back(m);
  });
  // Unsorted keys, short keys, and broken keys that are skipped one by one.
  auto read = nlohmann::json::parse(R"({"keys": [[2, 4], [0, 0, 1, 1], "x", [1], [1, "a"], [null, 2]]})")
                  .get<AnimationCurve>();
  ASSERT_EQ(read.length(), 2);
  EXPECT_FLOAT_EQ(read.keys()[0].time, 0);
  EXPECT_FLOAT_EQ(read.keys()[1].value, 4);
  // One warning for each of "x", [1], [1, "a"] and [null, 2]; the short key [2, 4] is valid
  // without tangents.
  EXPECT_EQ(warnings.size(), 4u);
  // Not a curve at all: empty, one warning.
  auto none = nlohmann::json::parse("[1, 2]").get<AnimationCurve>();
  EXPECT_EQ(none.length(), 0);
  EXPECT_EQ(warnings.size(), 5u);
  // The listener holds a reference to the local warnings vector, so it must be removed before the
  // test returns.
  Log::RemoveListener(id);
}
