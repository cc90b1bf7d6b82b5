#pragma once
// Comparisons of engine values for tests.
#include <gtest/gtest.h>

#include "platform/math/Math.h"

inline void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
