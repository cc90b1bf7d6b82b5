/*
 * Shared fixture for the tween tests: it makes its own scene current, so tweens started through
 * Tweens run there, and Step advances them by whole frames.
 */
#pragma once
#include <gtest/gtest.h>

#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    Scene::setCurrent(&scene);
  }
  /* Time is shared between tests, so a time scale set by one must not reach the next. */
  void TearDown() override { Time::Reset(); }
  void Step(int frames, float dt = 0.1f) {
    for (int i = 0; i < frames; ++i) scene.Frame(dt);
  }
  Transform* Make(const char* name, Transform* parent = nullptr) {
    return scene.CreateGameObject(name, parent)->transform();
  }
  int Active() { return scene.system<TweenSystem>().activeCount(); }
  Scene scene;
};

inline void ExpectVec(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
