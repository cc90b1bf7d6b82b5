#include <algorithm>
#include <gtest/gtest.h>

#include "platform/mesh/KeepInSight.h"
#include "platform/mesh/Renderer.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routine/Routine.h"
#include "core/Lazy.h"
#include "support/Expect.h"
#include "support/GameWorld.h"
#include "support/LogCapture.h"

using Velmor::Engines::Dravik::Base::Player;
using Velmor::Engines::Dravik::Base::PlayerOil;
using Velmor::Engines::Dravik::Base::ProductItem;
using Velmor::Engines::Dravik::Main::ProductDefinition;

namespace {

Vec3 Flat(Vec3 v) {
  v.y = 0;
  float m = std::sqrt(v.x * v.x + v.z * v.z);
  return m > 0 ? v * (1 / m) : v;
}

Routine CountFrames(int* ticks) {
  for (;;) {
    ++*ticks;
    co_await NextFrame();
  }
}

}  // namespace

// Pushing the stick walks relative to the camera: up is away from it, right is its right.
TEST(PlayerControl, WalksInTheStickDirectionTurnedByTheCameraYaw) {
  struct Case {
    float yaw;
    Vec2 stick;
    Vec3 direction;
  } cases[] = {
      {0, {0, 1}, {0, 0, 1}},    {0, {1, 0}, {1, 0, 0}},     {0, {-1, 0}, {-1, 0, 0}},
      {0, {0, -1}, {0, 0, -1}},  {0, {0.7071f, 0.7071f}, {0.7071f, 0, 0.7071f}},
      {90, {0, 1}, {1, 0, 0}},   {90, {1, 0}, {0, 0, -1}},   {180, {0, 1}, {0, 0, -1}},
      {270, {1, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    GameWorld world;
    OilPlayer& rig = world.MakeOilPlayer({.cameraYaw = c.yaw});
    world.Walk(c.stick, 1.0);  // turned in by now
    Vec3 before = rig.position();
    world.Walk(c.stick, 0.5);
    EXPECT_TRUE(Near(Flat(rig.position() - before), c.direction, 1e-3f)) << "yaw " << c.yaw << " stick " << c.stick.x << ", " << c.stick.y;
    EXPECT_TRUE(Near(rig.root->transform()->forward(), c.direction, 1e-3f)) << "yaw " << c.yaw;
  }
}

TEST(PlayerControl, SpeedsUpLinearlyAndStopsOnReleaseWhileTheSpeedRunsDown) {
  GameWorld world;
  OilPlayer& rig = world.MakeOilPlayer();
  world.Walk({0, 1}, 0.5);
  EXPECT_NEAR(rig.player->currentSpeed, 1.5f, 1e-3f);  // 3 per second squared
  EXPECT_FLOAT_EQ(rig.animator->GetFloat("Speed"), 1);
  world.Walk({0, 1}, 2.0);
  EXPECT_FLOAT_EQ(rig.player->currentSpeed, 4);  // top speed
  world.Release();
  world.step();
  Vec3 stopped = rig.position();
  EXPECT_FLOAT_EQ(rig.animator->GetFloat("Speed"), 0);
  world.advance(1.25);
  EXPECT_GT(rig.player->currentSpeed, 0);  // 4 / 3 = 1.33 s of slowing down
  world.advance(0.1);
  EXPECT_EQ(rig.player->currentSpeed, 0);
  EXPECT_TRUE(Near(rig.position(), stopped, 1e-6f));  // the node does not move without input
}

TEST(PlayerControl, ADisabledJoystickIsIgnoredUntilEnabledAgain) {
  GameWorld world;
  OilPlayer& rig = world.MakeOilPlayer();
  world.Walk({0, 1}, 1.0);
  rig.player->DisableJoystick();
  world.step();
  Vec3 held = rig.position();
  world.Walk({0, 1}, 2.0);
  EXPECT_TRUE(Near(rig.position(), held, 1e-6f));
  EXPECT_EQ(rig.player->currentSpeed, 0);
  rig.player->EnableJoystick();
  world.Walk({0, 1}, 0.5);
  EXPECT_GT(rig.position().z, held.z + 0.2f);
}

// The upgrade system calls the level methods by name on the configurable player.
TEST(PlayerControl, SpeedLevelsSetTheDistanceWalkedPerSecond) {
  const TypeInfo* type = TypeRegistry::Get().Find("PlayerOil");
  ASSERT_TRUE(type);
  EXPECT_TRUE(type->configurable);
  const MethodInfo* setSpeed = type->FindMethod("SetSpeed");
  ASSERT_TRUE(setSpeed);
  struct Case {
    int level;
    float perSecond;
  } cases[] = {{0, 4}, {1, 6}, {2, 6.5f}, {3, 7.5f}, {4, 4}};
  for (const Case& c : cases) {
    GameWorld world;
    OilPlayer& rig = world.MakeOilPlayer();
    InvokeMethod(*setSpeed, rig.player, c.level);
    world.Walk({0, 1}, 3.0);  // at top speed
    float z = rig.position().z;
    world.Walk({0, 1}, 1.0);
    EXPECT_NEAR(rig.position().z - z, c.perSecond, 1e-3f) << "level " << c.level;
  }
}

TEST(PlayerControl, CapacityLevelsSetTheCarriedStacksCapacity) {
  const MethodInfo* setCapacity = TypeRegistry::Get().Find("PlayerOil")->FindMethod("SetCapacity");
  ASSERT_TRUE(setCapacity);
  struct Case {
    int level;
    int capacity;
  } cases[] = {{0, 5}, {1, 6}, {2, 8}, {3, 10}, {4, 5}};
  for (const Case& c : cases) {
    GameWorld world;
    OilPlayer& rig = world.MakeOilPlayer();
    InvokeMethod(*setCapacity, rig.player, c.level);
    EXPECT_EQ(rig.layout->GetCapacity(), c.capacity) << "level " << c.level;
    for (int i = 0; i < c.capacity - 1; ++i) rig.Carry();
    EXPECT_TRUE(rig.container->Available());
    rig.Carry();
    EXPECT_FALSE(rig.container->Available()) << "level " << c.level;
  }
}

// Carrying, the heading moves a fixed 2 degrees per frame and stops once the smoothed step is 4 or less;
// empty-handed the same turn closes a quarter of what is left each frame.
TEST(PlayerControl, TurnsAtAFixedRateWhileCarrying) {
  GameWorld world;
  OilPlayer& rig = world.MakeOilPlayer();
  rig.Carry();
  world.step();
  ASSERT_EQ(rig.player->_angle, 0);  // facing the stick's "right"
  Input::SetJoystick({0, 1});        // a quarter turn
  std::vector<float> steps;
  float last = 0;
  for (int f = 0; f < 120; ++f) {
    world.step();
    steps.push_back(rig.player->_angle - last);
    last = rig.player->_angle;
  }
  size_t turning = 0;
  while (turning < steps.size() && steps[turning] != 0) {
    EXPECT_FLOAT_EQ(steps[turning], 2) << "frame " << turning;
    ++turning;
  }
  for (size_t f = turning; f < steps.size(); ++f) EXPECT_EQ(steps[f], 0) << "frame " << f;
  float left = 90 - rig.player->_angle;
  EXPECT_TRUE(left == 16 || left == 14) << left;  // 16 * 0.25 is 4 up to the frame time's rounding
  EXPECT_LE(std::fabs(rig.player->lerpChangeAngle), 4.0f + 1e-4f);
  EXPECT_NEAR(rig.root->transform()->localEulerAngles().y, 90 - rig.player->_angle, 1e-3f);

  GameWorld emptyWorld;

  OilPlayer& empty = emptyWorld.MakeOilPlayer();
  emptyWorld.step();
  Input::SetJoystick({0, 1});
  emptyWorld.step();
  EXPECT_NEAR(empty.player->_angle, 22.5f, 1e-3f);
  emptyWorld.step();
  EXPECT_NEAR(empty.player->_angle, 22.5f + 67.5f / 4, 1e-3f);
}

// Facing north and holding east, the heading after the same time is the same at every frame rate: carrying it
// turns 120 degrees a second and stops 16 short; empty-handed it closes a quarter per 1/60 s. At 375 fps the
// carrying turn used to measure its smoothed step per frame (3.6 degrees, under the 4 that starts a turn), so
// the player walked on north.
TEST(PlayerControl, TurnsToTheSameHeadingAfterTheSameTimeAtEveryFrameRate) {
  struct Case {
    int fps;
    bool carrying;
  } cases[] = {{30, true}, {60, true}, {144, true}, {375, true}, {30, false}, {60, false}, {144, false}, {375, false}};
  // Times that are whole frames at every rate above.
  const double times[] = {1.0 / 3, 2.0 / 3, 1.0, 2.0};
  for (const Case& c : cases) {
    GameWorld world;
    OilPlayer& rig = world.MakeOilPlayer();
    rig.player->_angle = 90;  // north: the stick's "up"
    if (c.carrying) rig.Carry();
    Input::SetJoystick({1, 0});
    double t = 0;
    Vec3 before{};
    for (double until : times) {
      if (until == 2.0) before = rig.position();
      int frames = static_cast<int>(std::lround((until - t) * c.fps));
      world.step(frames, 1.0f / static_cast<float>(c.fps));
      t = until;
      float want = c.carrying ? std::max(16.0f, 90.0f - 120.0f * static_cast<float>(until))
                              : 90.0f * static_cast<float>(std::pow(0.75, 60 * until));
      EXPECT_NEAR(rig.player->_angle, want, c.carrying ? 0.05f : 0.01f)
          << c.fps << " fps, " << (c.carrying ? "carrying" : "empty-handed") << ", after " << until << " s";
    }
    Vec3 moved = rig.position() - before;  // the last second
    EXPECT_GT(moved.x, 0.95f * std::sqrt(moved.x * moved.x + moved.z * moved.z)) << c.fps << " fps: walks east";
    if (c.carrying) EXPECT_NEAR(std::fabs(rig.player->lerpChangeAngle), 4.0f, 0.01f) << c.fps << " fps";
  }
}

// The framework's plain character: it obeys the stick only when it has one, and turns the same quick way
// whether or not it carries (the fixed carrying turn belongs to the oil player).
TEST(PlayerControl, APlainPlayerWalksOnlyWithAJoystickAndHasNoCarryingTurn) {
  GameWorld world;
  GameObject* obj = world.Create("Walker");
  obj->AddComponent<Animator>()->layerCount = 2;
  auto* plain = obj->AddComponent<Player>();
  auto* stack = obj->AddComponent<PlayerProductContainer>();
  obj->AddComponent<PlayerOilCarryProductSequencer>();
  EXPECT_EQ(Lazy::player.get(), plain);
  EXPECT_EQ(Lazy::playerOil.get(), nullptr);
  ProductDefinition kind;
  kind.name = "Crate";
  GameObject* crate = world.Create("Crate");
  auto* item = crate->AddComponent<ProductItem>();
  item->definition = &kind;
  item->setBounds(Bounds({0, 0, 0}, {0.5f, 0.5f, 0.5f}));
  stack->Pull(item, nullptr);
  world.step();

  Input::SetJoystick({0, 1});
  world.advance(1.0);
  EXPECT_TRUE(Near(obj->transform()->position(), {0, 0, 0}, 1e-6f));
  EXPECT_EQ(plain->currentSpeed, 0);

  plain->joystick = true;
  world.step();
  EXPECT_NEAR(plain->angle, 22.5f, 1e-3f);  // a quarter of the way in one frame, carrying or not
  world.step();
  EXPECT_NEAR(plain->angle, 22.5f + 67.5f / 4, 1e-3f);
  world.advance(1.0);
  EXPECT_GT(obj->transform()->position().z, 0.5f);
  EXPECT_FLOAT_EQ(obj->GetComponent<Animator>()->GetFloat("Speed"), 1);
  Input::SetJoystick({0, 0});
  world.step();
  EXPECT_FLOAT_EQ(obj->GetComponent<Animator>()->GetFloat("Speed"), 0);
}

// Pumps hang the nozzle on the hand; without one, on the player itself.
TEST(PlayerControl, TheHandIsTheHandNodeOrThePlayer) {
  GameWorld world;
  OilPlayer& rig = world.MakeOilPlayer();
  EXPECT_EQ(Lazy::player.get(), rig.player);
  EXPECT_EQ(Lazy::playerOil.get(), rig.player);
  EXPECT_EQ(rig.player->GetHandTransform(), rig.root->transform());
  GameObject* hand = world.Create("Hand", rig.root);
  rig.player->handTransform = hand->transform();
  EXPECT_EQ(rig.player->GetHandTransform(), hand->transform());
}

TEST(PlayerControl, TheCarryingPoseFollowsTheStack) {
  GameWorld world;
  OilPlayer& rig = world.MakeOilPlayer();
  ProductItem* item = rig.Carry();  // before the player's start: the container may load first
  world.step();
  EXPECT_FLOAT_EQ(rig.animator->GetLayerWeight(1), 1);
  rig.container->UseProduct(item, nullptr);
  EXPECT_FLOAT_EQ(rig.animator->GetLayerWeight(1), 0);
}

TEST(PlayerControl, WallsStopTheWalkingPlayer) {
  GameWorld world;
  OilPlayer& rig = world.MakeOilPlayer({.body = true});
  GameObject* wall = world.Create("Wall");
  wall->transform()->setPosition({0, 0, 3});
  wall->AddComponent<BoxCollider>()->size = {10, 2, 1};
  world.Walk({0, 1}, 4.0);
  // Wall face at 2.5, capsule radius 0.5; free, it would have walked 14.
  EXPECT_GT(rig.position().z, 1.9f);
  EXPECT_LT(rig.position().z, 2.1f);
  EXPECT_NEAR(rig.position().x, 0, 0.05f);
}

// A knock (a body's velocity from a collision) never sends the player sliding.
TEST(PlayerControl, CollisionsNeverPushThePlayerAround) {
  GameWorld world;
  OilPlayer& rig = world.MakeOilPlayer({.body = true});
  world.step();
  rig.body->velocity = {5, 0, 0};
  world.advance(1.0);
  EXPECT_TRUE(Near(rig.position(), {0, 0, 0}, 0.1f));
}

TEST(PlayerControl, DeactivatedForTheForkliftAndBackOnFoot) {
  GameWorld world;
  OilPlayer& rig = world.MakeOilPlayer({.body = true});
  GameObject* model = world.Create("Model", rig.root);
  auto* skin = model->AddComponent<SkinnedMeshRenderer>();
  ProductItem* item = rig.Carry();
  auto* itemSkin = item->gameObject()->AddComponent<SkinnedMeshRenderer>();
  auto* sight = rig.root->AddComponent<KeepInSight>();
  world.step();
  int ticks = 0;
  rig.player->StartCoroutine(CountFrames(&ticks));
  world.step(2);
  rig.player->Deactivate();
  int stoppedAt = ticks;
  world.Walk({0, 1}, 0.5);
  EXPECT_EQ(ticks, stoppedAt);
  EXPECT_FALSE(rig.capsule->enabled());
  EXPECT_TRUE(rig.body->isKinematic);
  EXPECT_FALSE(skin->enabled());
  EXPECT_TRUE(itemSkin->enabled());  // the stack stays visible
  EXPECT_FALSE(sight->enabled());     // nothing to keep in sight inside the vehicle
  EXPECT_NEAR(rig.position().z, 0, 1e-6f);
  rig.player->Activate();
  EXPECT_TRUE(rig.capsule->enabled());
  EXPECT_FALSE(rig.body->isKinematic);
  EXPECT_TRUE(skin->enabled());
  EXPECT_TRUE(sight->enabled());
  world.Walk({0, 1}, 0.5);
  EXPECT_GT(rig.position().z, 0.1f);
  EXPECT_EQ(ticks, stoppedAt);  // routines are not restarted
}
