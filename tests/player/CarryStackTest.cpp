#include <gtest/gtest.h>

#include "platform/reflect/TypeRegistry.h"
#include "platform/tween/Tweens.h"
#include "player/PlayerCarryProductSequencer.h"
#include "support/Expect.h"
#include "support/GameWorld.h"
#include "support/LogCapture.h"

using Velmor::Engines::Dravik::Base::ProductItem;

using Velmor::Engines::Dravik::Main::PlayerCarryProductSequencer;

namespace {

// The rig's layout with barrels 0.9 high and 0.6 deep at rest, offset (0, 1, 0.5). The player component is
// switched off so that the tests set its speed and turn themselves.
class OilStack : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.layout->isLeaning = true;
    rig.layout->leanCurve = AnimationCurve::Linear(0, 0, 1, 1);
    world.step();
    rig.player->setEnabled(false);
  }
  void Fill(int n) {
    for (int i = 0; i < n; ++i) items.push_back(rig.Carry());
    world.advance(0.5);  // the items have arrived
  }
  Vec3 at(size_t i) const { return items[i]->transform()->localPosition(); }
  // One physics step at the given speed and turn.
  void Sway(float speed, float turn = 0, int steps = 1) {
    rig.player->currentSpeed = speed;
    rig.player->lerpChangeAngle = turn;
    for (int s = 0; s < steps; ++s) rig.layout->FixedUpdate();
  }
  GameWorld world;
  OilPlayer& rig = world.MakeOilPlayer();
  std::vector<ProductItem*> items;
};

}  // namespace

TEST_F(OilStack, BarrelsLieInRowsOfFrontStackingPlusOne) {
  struct Case {
    float frontStacking;
    std::vector<Vec3> rest;
  } cases[] = {
      {0, {{0, 1, 0.5f}, {0, 1.9f, 0.5f}, {0, 2.8f, 0.5f}}},
      {1, {{0, 1, 0.5f}, {0, 1, 1.1f}, {0, 1.9f, 0.5f}, {0, 1.9f, 1.1f}, {0, 2.8f, 0.5f}}},
      {2, {{0, 1, 0.5f}, {0, 1, 1.1f}, {0, 1, 1.7f}, {0, 1.9f, 0.5f}}},
  };
  for (const Case& c : cases) {
    rig.layout->frontStacking = c.frontStacking;
    rig.container->DestroyAllProducts();
    items.clear();
    Fill(static_cast<int>(c.rest.size()));
    for (size_t i = 0; i < c.rest.size(); ++i) {
      EXPECT_TRUE(Near(at(i), c.rest[i], 1e-4f)) << "frontStacking " << c.frontStacking << " item " << i;
      EXPECT_TRUE(Near(items[i]->transform()->localEulerAngles(), {0, 0, 90}, 1e-3f));  // on its side
      EXPECT_TRUE(items[i]->isStacked);
    }
  }
}

// Each layout cuts what an item was doing (a fly-in from a zone, a shrink) and grows it back to full size.
TEST_F(OilStack, LayingOutCutsAnItemsOwnAnimationAndRestoresItsSize) {
  ProductItem* item = rig.MakeItem();
  item->transform()->setLocalScale({0.3f, 0.3f, 0.3f});
  Tweens::LocalMove(item->transform(), {9, 9, 9}, 5);
  Tweens::LocalRotate(item->transform(), Vec3{0, 180, 0}, 5);
  rig.container->Pull(item, nullptr);
  world.advance(0.5);
  EXPECT_TRUE(Near(item->transform()->localScale(), {1, 1, 1}, 1e-4f));
  world.advance(5);
  EXPECT_TRUE(Near(item->transform()->localPosition(), {0, 1, 0.5f}, 1e-4f));
  EXPECT_TRUE(Near(item->transform()->localEulerAngles(), {0, 0, 90}, 1e-3f));
}

// Called by name; the player's stack holds five plus the level.
TEST_F(OilStack, EmployeeCapacityIsFivePlusTheLevel) {
  const MethodInfo* change = TypeRegistry::Get().Find("PlayerOilCarryProductSequencer")->FindMethod("ChangeEmployeeCapacity");
  ASSERT_TRUE(change);
  for (int level : {0, 1, 3, 7}) {
    InvokeMethod(*change, rig.layout, level);
    EXPECT_EQ(rig.layout->GetCapacity(), level + 5) << "level " << level;
  }
}

// Straight ahead: the higher an item, the further it trails; no sideways bend.
TEST_F(OilStack, WalkingStraightTrailsHigherItemsFurtherBack) {
  Fill(5);
  Sway(4);
  EXPECT_FLOAT_EQ(rig.layout->playerSpeed, 4);
  EXPECT_FLOAT_EQ(rig.layout->horizontalLeanVariable, 0);
  const Vec3 rest[] = {{0, 1, 0.5f}, {0, 1, 1.1f}, {0, 1.9f, 0.5f}, {0, 1.9f, 1.1f}, {0, 2.8f, 0.5f}};
  for (size_t i = 0; i < 5; ++i) {
    float trail = 4 * ((0.6f / 4) * static_cast<float>(i) / 3);  // leanConstant * speed * (depth / squish) * i / 3
    EXPECT_TRUE(Near(at(i), rest[i] - Vec3{0, 0, trail}, 1e-4f)) << "item " << i;
  }
}

TEST_F(OilStack, TurningBendsTheStackAndYawsTheItems) {
  Fill(5);
  Sway(4, 10);
  // Eased towards +1 by 0.005 of what is left, once per stacked item.
  float v = 0;
  for (size_t i = 0; i < 5; ++i) {
    v += (1 - v) * 0.005f;
    float bend = (static_cast<float>(i) / 5) * v * 5;  // leanCurve(i / n) * variable * horizontalLeanConstant
    EXPECT_NEAR(at(i).x, -bend, 1e-5f) << "item " << i;
    Quat want = Quat::Euler({0, -50 * bend, 90});
    EXPECT_GT(std::fabs(Quat::Dot(items[i]->transform()->localRotation(), want)), 0.99999f) << "item " << i;
  }
  EXPECT_NEAR(rig.layout->horizontalLeanVariable, v, 1e-6f);
  EXPECT_EQ(at(0).x, 0);  // the bottom bends by leanCurve(0) only

  Sway(4, 10, 300);
  EXPECT_GT(rig.layout->horizontalLeanVariable, 0.99f);
  Sway(4, -10, 600);
  EXPECT_LT(rig.layout->horizontalLeanVariable, -0.99f);
  Sway(4, 3, 400);  // a small turn straightens it
  EXPECT_NEAR(rig.layout->horizontalLeanVariable, 0, 1e-3f);
}

TEST_F(OilStack, TheBendHoldsAtSpeedTwoOrBelow) {
  Fill(3);
  rig.layout->horizontalLeanVariable = 0.3f;
  Sway(2, 10, 50);
  EXPECT_FLOAT_EQ(rig.layout->horizontalLeanVariable, 0.3f);
  Sway(2, 0, 50);
  EXPECT_FLOAT_EQ(rig.layout->horizontalLeanVariable, 0.3f);
  EXPECT_NEAR(at(2).x, -(2.0f / 3) * 0.3f * 5, 1e-5f);  // still bent by the held value
}

TEST_F(OilStack, ItemsInFlightAreNeitherSwayedNorCounted) {
  Fill(3);
  items[1]->isStacked = false;
  items[1]->transform()->setLocalPosition({5, 5, 5});
  Sway(4);
  EXPECT_TRUE(Near(at(1), {5, 5, 5}, 1e-6f));
  // Item 2 takes the second place of the first row, its trail by its own index.
  EXPECT_TRUE(Near(at(2), {0, 1, 1.1f - 4 * (0.15f * 2 / 3)}, 1e-4f));
}

TEST_F(OilStack, StandingStillOrNotLeaningLeavesTheItemsWhereTheyAre) {
  Fill(4);
  rig.layout->isLeaning = false;
  Sway(4, 10, 20);
  EXPECT_TRUE(Near(at(3), {0, 1.9f, 1.1f}, 1e-5f));
  EXPECT_EQ(rig.layout->horizontalLeanVariable, 0);
  rig.layout->isLeaning = true;
  Sway(4, 10, 20);
  Vec3 swayed = at(3);
  Sway(0, 10, 20);
  EXPECT_TRUE(Near(at(3), swayed, 0));
  EXPECT_FLOAT_EQ(rig.layout->playerSpeed, 4);  // the last step in which it moved
  // The next layout puts them back to rest.
  items.push_back(rig.Carry());
  world.advance(0.5);
  EXPECT_TRUE(Near(at(3), {0, 1.9f, 1.1f}, 1e-4f));
}

// The real player walking and then letting go: the trail shrinks with the speed and the stack settles.
TEST(CarriedStack, SettlesWhenThePlayerStopsWalking) {
  GameWorld world;
  OilPlayer& rig = world.MakeOilPlayer();
  rig.layout->isLeaning = true;
  rig.layout->leanCurve = AnimationCurve::Linear(0, 0, 1, 1);
  std::vector<ProductItem*> items;
  for (int i = 0; i < 4; ++i) items.push_back(rig.Carry());
  world.advance(0.5);
  world.Walk({0, 1}, 1.5);
  world.Walk({1, 0}, 0.4);  // a right turn at speed
  EXPECT_GT(rig.player->currentSpeed, 2);
  float trailWalking = 1.1f - items[3]->transform()->localPosition().z;
  EXPECT_GT(trailWalking, 0.1f);
  EXPECT_LT(rig.layout->horizontalLeanVariable, -0.01f);  // bent towards the turn's side
  EXPECT_GT(items[3]->transform()->localPosition().x, 0.01f);
  world.Release();
  world.advance(2.0);
  EXPECT_EQ(rig.player->currentSpeed, 0);
  Vec3 settled = items[3]->transform()->localPosition();
  world.advance(1.0);
  EXPECT_TRUE(Near(items[3]->transform()->localPosition(), settled, 0));
  EXPECT_LT(1.1f - settled.z, 0.02f);  // the trail ran down with the speed
  EXPECT_TRUE(Near(items[0]->transform()->localPosition(), {0, 1, 0.5f}, 1e-5f));  // the bottom never trails
}

TEST(CarriedColumn, TrailsByTheCurveOfHeightTimesSpeed) {
  GameWorld world;
  OilPlayer& rig = world.MakeOilPlayer();
  GameObject* worker = world.Create("Column");
  auto* container = worker->AddComponent<PlayerProductContainer>();
  auto* column = worker->AddComponent<PlayerCarryProductSequencer>();
  column->offset = {0, 1, 0};
  column->isLeaning = true;
  column->leanCurve = AnimationCurve::Linear(0, 0, 10, 1);
  world.step();
  rig.player->setEnabled(false);
  const Vec3 sizes[] = {{1, 0.4f, 1}, {1, 0.6f, 1}, {1, 0.4f, 1}};
  std::vector<ProductItem*> items;
  for (const Vec3& s : sizes) {
    items.push_back(rig.MakeItem(s));
    container->Pull(items.back(), nullptr);
  }
  world.advance(0.5);
  EXPECT_TRUE(Near(items[2]->transform()->localPosition(), {0, 2, 0}, 1e-4f));  // stacked 0, 0.4, 1.0 above 1

  rig.player->currentSpeed = 0;
  column->FixedUpdate();
  EXPECT_TRUE(Near(items[2]->transform()->localPosition(), {0, 2, 0}, 1e-4f));
  rig.player->currentSpeed = 4;
  column->FixedUpdate();
  const float heights[] = {1, 1.4f, 2};
  for (size_t i = 0; i < 3; ++i) {
    float trail = 0.1f * (static_cast<float>(i) / 3 * 4);  // leanCurve(leanConstant * i / n * speed)
    EXPECT_TRUE(Near(items[i]->transform()->localPosition(), {0, heights[i], -trail}, 1e-4f)) << "item " << i;
  }
  items[1]->isStacked = false;  // in flight: skipped, the one above moves down onto the bottom item
  column->FixedUpdate();
  EXPECT_NEAR(items[2]->transform()->localPosition().y, 1.4f, 1e-4f);
}
