#include <gtest/gtest.h>

#include "player/Arrow.h"
#include "support/Expect.h"
#include "support/GameWorld.h"
#include "support/LogCapture.h"

TEST(Arrow, PointsAtTheTargetAndTurnsFromRedToGreen) {
  GameWorld world;
  OilPlayer& rig = world.MakeOilPlayer();
  GameObject* arrowObj = world.Create("Arrow", rig.root);
  arrowObj->transform()->setLocalPosition({0, 0.05f, 0});
  auto* arrow = arrowObj->AddComponent<Arrow>();
  arrow->player = rig.root->transform();
  arrow->renderer = world.Create("Mesh", arrowObj)->AddComponent<SkinnedMeshRenderer>();
  rig.player->arrow = arrowObj;
  GameObject* tank = world.Create("Tank");
  tank->transform()->setPosition({0, 3, 10});
  world.step();
  EXPECT_EQ(arrowObj->transform()->parent(), nullptr);  // lives in world space
  EXPECT_FALSE(arrow->renderer->enabled());              // no target yet

  rig.player->SetArrowTarget(tank->transform());
  EXPECT_TRUE(arrow->targetSet);
  EXPECT_NEAR(arrow->initialDistance, 10, 1e-4f);  // on the ground only
  struct Case {
    Vec3 player;
    Color color;
  } cases[] = {
      {{0, 0, 0}, {1, 0, 0, 1}},   {{0, 0, -4}, {1, 0, 0, 1}},  // at the start distance or farther: red
      {{0, 0, 5}, {1, 1, 0, 1}},   {{0, 0, 7.5f}, {0.5f, 1, 0, 1}},
      {{0, 0, 10}, {0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    rig.root->transform()->setPosition(c.player);
    world.step();
    EXPECT_TRUE(arrow->renderer->enabled());
    EXPECT_TRUE(Near(arrowObj->transform()->position(), c.player, 1e-5f));
    Color got = arrow->renderer->material().color;
    EXPECT_NEAR(got.r, c.color.r, 1e-4f) << c.player.z;
    EXPECT_NEAR(got.g, c.color.g, 1e-4f) << c.player.z;
    EXPECT_NEAR(got.b, c.color.b, 1e-4f) << c.player.z;
  }
  rig.root->transform()->setPosition({-6, 0, 2});
  world.step();
  EXPECT_TRUE(Near(arrowObj->transform()->forward(), {0.6f, 0, 0.8f}, 1e-4f));  // level, towards the tank

  arrow->targetSet = false;  // the driller connected
  world.step();
  EXPECT_FALSE(arrow->renderer->enabled());
}

TEST(Arrow, ATargetSetWhereTheArrowStandsShowsGreen) {
  EXPECT_EQ(Arrow::ColorForDistance(0, 0), Color(0, 1, 0, 1));
  EXPECT_EQ(Arrow::ColorForDistance(2, 0), Color(1, 0, 0, 1));
}
