// The engine random: range ends, uniformity, determinism by seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <numeric>

#include "platform/random/Random.h"

TEST(Random, IntRangeExcludesTheUpperEnd) {
  struct Case {
    int a, b;
    int lo, hi;  // expected smallest and largest result
  };
  // An empty or reversed range gives back its first argument: Range(5, 5) yields 5 and Range(7, 3)
  // yields 7.
  const std::vector<Case> cases = {
      {0, 1, 0, 0},   {0, 10, 0, 9},         {-5, 5, -5, 4},          {5, 5, 5, 5},
      {7, 3, 7, 7},   {INT_MAX - 1, INT_MAX, INT_MAX - 1, INT_MAX - 1}, {INT_MIN, INT_MIN + 3, INT_MIN, INT_MIN + 2},
  };
  Random::SetSeed(11);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Range(" << c.a << ", " << c.b << ")");
    // The two start crossed over, so the first draw sets both. The widest case has 10 values, so
    // 20000 draws practically cannot miss an end.
    int lo = INT_MAX, hi = INT_MIN;
    for (int i = 0; i < 20000; ++i) {
      int v = Random::Range(c.a, c.b);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    EXPECT_EQ(lo, c.lo);
    EXPECT_EQ(hi, c.hi);
  }
  Random::SetSeed(12);
  bool sawNegative = false, sawPositive = false;
  for (int i = 0; i < 1000; ++i) {
    // The span INT_MAX - INT_MIN is 2^32 - 1, which does not fit an int.
    int v = Random::Range(INT_MIN, INT_MAX);
    EXPECT_NE(v, INT_MAX);
    sawNegative |= v < 0;
    sawPositive |= v > 0;
  }
  EXPECT_TRUE(sawNegative && sawPositive);  // the full span does not overflow into one half
}

TEST(Random, IntRangeIsUniform) {
  Random::SetSeed(3);
  const int kBuckets = 7, kDraws = 70000;
  std::vector<int> counts(kBuckets);
  for (int i = 0; i < kDraws; ++i) ++counts[Random::Range(0, kBuckets)];
  // Each bucket expects 10000 draws and may be off by 1000, about ten standard deviations, so a
  // fair generator does not fail by chance.
  for (int c : counts) EXPECT_NEAR(c, kDraws / kBuckets, kDraws / kBuckets / 10);
}

TEST(Random, FloatRangeStaysWithinBothEnds) {
  struct Case {
    float a, b;
  };
  // Unlike the int overload, a reversed float range such as {5, 1} is drawn across its whole span,
  // so the ends are sorted below before comparing.
  const std::vector<Case> cases = {{0, 1}, {-0.2f, 0.2f}, {0.5f, 1.5f}, {3, 3}, {5, 1}, {0.1f, 0.7f}, {-1e6f, 1e6f}};
  Random::SetSeed(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Range(" << c.a << ", " << c.b << ")");
    const float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
    float seenLo = hi, seenHi = lo;
    for (int i = 0; i < 100000; ++i) {
      float v = Random::Range(c.a, c.b);
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
      seenLo = std::min(seenLo, v);
      seenHi = std::max(seenHi, v);
    }
    // The draws must come within a thousandth of the span of each end. For {3, 3} the span is 0,
    // so every draw has to be exactly 3.
    EXPECT_LE(seenLo - lo, (hi - lo) * 1e-3f);
    EXPECT_LE(hi - seenHi, (hi - lo) * 1e-3f);
  }
}

TEST(Random, BothEndsOfTheFloatRangeAreReached) {
  // Draw positions found by search where the engine's top 24 bits are all ones / all zeros.
  Random::SetSeed(293);
  Random::Engine().discard(8197);
  EXPECT_EQ(Random::value(), 1.0f);
  // The check above used up a draw, so the engine is seeded and advanced again to meet the same
  // bits.
  Random::SetSeed(293);
  Random::Engine().discard(8197);
  EXPECT_EQ(Random::Range(0.1f, 0.7f), 0.7f);

  Random::SetSeed(1308);
  Random::Engine().discard(6564);
  EXPECT_EQ(Random::value(), 0.0f);
  Random::SetSeed(1308);
  Random::Engine().discard(6564);
  EXPECT_EQ(Random::Range(0.1f, 0.7f), 0.1f);
}

TEST(Random, SameSeedGivesTheSameSequence) {
  auto run = [](uint32_t seed) {
    Random::SetSeed(seed);
    std::vector<float> out;
    for (int i = 0; i < 50; ++i) {
      out.push_back(static_cast<float>(Random::Range(0, 1000)));
      out.push_back(Random::Range(-3.0f, 3.0f));
      out.push_back(Random::value());
      Vec3 p = Random::onUnitSphere();
      out.push_back(p.x);
    }
    std::vector<int> deck(20);
    std::iota(deck.begin(), deck.end(), 0);
    // The shuffle draws from the shared engine, so the card order depends on the seed and on the
    // number of draws taken before it.
    std::shuffle(deck.begin(), deck.end(), Random::Engine());
    for (int d : deck) out.push_back(static_cast<float>(d));
    return out;
  };
  EXPECT_EQ(run(42), run(42));
  EXPECT_NE(run(42), run(43));
}

TEST(Random, PointsInAndOnTheUnitShapes) {
  Random::SetSeed(9);
  int octants[8] = {};
  float farthest = 0;
  for (int i = 0; i < 20000; ++i) {
    Vec2 c = Random::insideUnitCircle();
    ASSERT_LE(c.sqrMagnitude(), 1.0f);
    Vec3 s = Random::insideUnitSphere();
    ASSERT_LE(s.sqrMagnitude(), 1.0f);
    farthest = std::max(farthest, s.magnitude());
    Vec3 o = Random::onUnitSphere();
    ASSERT_NEAR(o.magnitude(), 1.0f, 1e-5f);
    // Each positive coordinate sets one bit of the index: x > 0, y <= 0, z > 0 gives 1 + 0 + 4 =
    // 5.
    ++octants[(o.x > 0) + 2 * (o.y > 0) + 4 * (o.z > 0)];
  }
  EXPECT_GT(farthest, 0.99f);
  for (int n : octants) EXPECT_NEAR(n, 2500, 400);  // spread over the whole sphere
}
