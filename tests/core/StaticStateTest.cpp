// Which static state a scene load resets (references into the level) and which lives for the run.
#include <gtest/gtest.h>

#include "core/Lazy.h"
#include "core/Vehicle.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/StaticState.h"
#include "services/MyAdManager.h"
#include "support/TestWorld.h"

namespace {
struct Car : IVehicle {};
}  // namespace

TEST(StaticState, ALoadForgetsTheLevelsReferencesAndKeepsTheRunsServicesUntilResetStatics) {
  TestWorld world;
  Car car;
  GameObject* camera = world.Create("Camera");
  Vehicles::forklift = Vehicles::driven = &car;
  Lazy::mainCameraTransform = camera->transform();
  SceneManager::DontDestroyOnLoad(camera);  // even a reference to a survivor points into the old level's wiring
  MyAdManager::Initialize();
  world.step(60);  // the ad network's start-up time
  Input::SetJoystick({0, 1});
  world.advance(0.6);  // the ad layer answers once its start-up time (0.5 s) is over
  ASSERT_TRUE(MyAdManager::isInitialized());

  SceneManager::Reload();
  world.step();
  EXPECT_EQ(Vehicles::forklift, nullptr);
  EXPECT_EQ(Vehicles::driven, nullptr);
  EXPECT_FALSE(Lazy::mainCameraTransform);
  EXPECT_TRUE(MyAdManager::isInitialized());
  EXPECT_EQ(Input::joystick(), (Vec2{0, 1}));

  ResetStatics();
  EXPECT_FALSE(MyAdManager::isInitialized());
  EXPECT_EQ(Input::joystick(), (Vec2{0, 0}));
}
