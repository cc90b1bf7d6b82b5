/*
 * Compares Easing::Evaluate with reference formulas held in a table, one row per curve. The first
 * test walks the table, checking both ends and five points between, and the second samples two
 * back curves finely to find how far they leave the 0 to 1 range. The formulas work in double
 * while the engine's inputs are float, so results are compared within a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/tween/Ease.h"

namespace {
// Reference curves written from their textbook definitions, independent of the engine's factoring.
constexpr double kPiD = 3.14159265358979323846;
// c3 = c1 + 1 brings the back curves to their end value: at t = 1 InBack gives c3 - c1 = 1.
// InOutBack uses the larger c2, about 2.595, in both halves.
constexpr double c1 = 1.70158, c2 = c1 * 1.525, c3 = c1 + 1;
struct Curve {
  Ease ease;
  const char* name;
  std::function<double(double)> f;
};
const Curve kCurves[] = {
    {Ease::Linear, "Linear", [](double t) { return t; }},
    {Ease::InSine, "InSine", [](double t) { return 1 - std::cos(t * kPiD / 2); }},
    {Ease::OutSine, "OutSine", [](double t) { return std::sin(t * kPiD / 2); }},
    {Ease::InOutSine, "InOutSine", [](double t) { return -(std::cos(kPiD * t) - 1) / 2; }},
    {Ease::InQuad, "InQuad", [](double t) { return t * t; }},
    {Ease::OutQuad, "OutQuad", [](double t) { return 1 - (1 - t) * (1 - t); }},
    {Ease::InOutQuad, "InOutQuad", [](double t) { return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2; }},
    {Ease::InCubic, "InCubic", [](double t) { return t * t * t; }},
    {Ease::OutCubic, "OutCubic", [](double t) { return 1 - std::pow(1 - t, 3); }},
    {Ease::InOutCubic, "InOutCubic", [](double t) { return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2; }},
    {Ease::InBack, "InBack", [](double t) { return c3 * t * t * t - c1 * t * t; }},
    {Ease::OutBack, "OutBack", [](double t) { return 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2); }},
    {Ease::InOutBack, "InOutBack",
     [](double t) {
       return t < 0.5 ? (std::pow(2 * t, 2) * ((c2 + 1) * 2 * t - c2)) / 2
                      : (std::pow(2 * t - 2, 2) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
     }},
};
}  // namespace

TEST(Ease, EveryCurveMatchesItsFormulaAndRunsFromZeroToOne) {
  for (const Curve& c : kCurves) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(Easing::Evaluate(c.ease, 0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(Easing::Evaluate(c.ease, 1.0f), 1.0f, 1e-6f);
    // 0.5 takes the second branch of the in-out formulas, where the halves meet: InOutQuad gives 1
    // - 1 / 2 = 0.5.
    for (float t : {0.1f, 0.25f, 0.5f, 0.75f, 0.9f})
      EXPECT_NEAR(Easing::Evaluate(c.ease, t), c.f(t), 1e-5) << "t=" << t;
  }
}

TEST(Ease, BackCurvesOvershootByTheStandardAmount) {
  float lo = 1, hi = 0;
  for (int i = 0; i <= 1000; ++i) {
    float t = static_cast<float>(i) / 1000.0f;
    lo = std::min(lo, Easing::Evaluate(Ease::InBack, t));
    hi = std::max(hi, Easing::Evaluate(Ease::OutBack, t));
  }
  // s = 1.70158 is the constant that gives a 10 % overshoot.
  EXPECT_NEAR(lo, -0.1f, 2e-3f);
  EXPECT_NEAR(hi, 1.1f, 2e-3f);
  // 1 - 2.70158 * 0.125 + 1.70158 * 0.25 = 1.0876975.
  EXPECT_NEAR(Easing::Evaluate(Ease::OutBack, 0.5f), 1.0876975f, 1e-5f);
}
