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
  rig.root->transform()->setPosition({-6, -0.51f, 2});  // seated under a vehicle's deck: the arrow stays on the ground
  world.step();
  EXPECT_TRUE(Near(arrowObj->transform()->position(), {-6, 0, 2}, 1e-5f));

  arrow->targetSet = false;  // the driller connected
  world.step();
  EXPECT_FALSE(arrow->renderer->enabled());
}

TEST(Arrow, ATargetSetWhereTheArrowStandsShowsGreen) {
  EXPECT_EQ(Arrow::ColorForDistance(0, 0), Color(0, 1, 0, 1));
  EXPECT_EQ(Arrow::ColorForDistance(2, 0), Color(1, 0, 0, 1));
}

TEST(Arrow, GuideChoosesTheNearestZoneThePlayerCanPayElseTheNearestOpenOne) {
  const Vec3 at{0, 0, 0};
  std::vector<Arrow::PayZoneChoice> zones = {
      {{50, 0, 0}, 1000},  // near, too dear
      {{0, 0, 90}, 600},   // far, affordable with 700
      {{0, 0, 40}, 0},     // paid: never a target
      {{-100, 0, 0}, 500}, // affordable, farther than the 600 one
  };
  struct Case {
    int money;
    int want;
  } cases[] = {{700, 1}, {550, 3}, {100, 0}, {0, 0}, {5000, 0}};
  for (const Case& c : cases) EXPECT_EQ(Arrow::ChoosePayZone(at, c.money, zones), c.want) << c.money;
  EXPECT_EQ(Arrow::ChoosePayZone(at, 700, {{{1, 0, 0}, 0}, {{2, 0, 0}, -5}}), -1);  // nothing open
  EXPECT_EQ(Arrow::ChoosePayZone(at, 10, {{{0, 9, 3}, 50}, {{3, 0, 0}, 50}}), 0);   // height does not count; ties: first
}

// With no zone affordable, the way to money now: money lying ready before an action that earns it, the nearest
// of the best kind; an offer with no place is none.
TEST(Arrow, TheBestOfferIsTheNearestOfTheHighestPriority) {
  GameWorld world;
  Transform* nearPump = world.Create("NearPump")->transform();
  Transform* farPile = world.Create("FarPile")->transform();
  Transform* nearPile = world.Create("NearPile")->transform();
  nearPump->setPosition({2, 0, 0});
  farPile->setPosition({0, 0, 80});
  nearPile->setPosition({0, 5, -30});  // height does not count
  const MoneyOffer pump{nearPump, IMoneySource::kServe}, far{farPile, IMoneySource::kCollect},
      near{nearPile, IMoneySource::kCollect}, nowhere{nullptr, 99};
  const Vec3 at{0, 0, 0};
  struct Case {
    const char* name;
    std::vector<MoneyOffer> offers;
    int want;
  };
  const Case cases[] = {
      {"none", {}, -1},
      {"a car alone", {pump}, 0},
      {"a pile beats a nearer car", {pump, far}, 1},
      {"the nearer of two piles", {far, pump, near}, 2},
      {"an offer with no place", {nowhere, pump}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(Arrow::ChooseOffer(at, c.offers), c.want) << c.name;
}

TEST(Arrow, OffScreenMarkerSitsAtTheEdgeTurnedTowardTheTarget) {
  Vec2 at;
  float degrees = 0;
  EXPECT_FALSE(Arrow::EdgePlacement({0.3f, 0.8f, 10}, 0.1f, &at, &degrees));  // on screen: no marker
  struct Case {
    Vec3 vp;
    Vec2 at;
    float degrees;
  } cases[] = {
      {{0.5f, 3.0f, 10}, {0.5f, 0.9f}, 0},     // above: top edge, pointing up
      {{2.5f, 0.5f, 10}, {0.9f, 0.5f}, -90},   // right: turned clockwise
      {{-1.0f, -1.0f, 10}, {0.1f, 0.1f}, 135}, // down-left corner
      {{0.5f, 0.8f, -10}, {0.5f, 0.1f}, 180},  // behind the camera: mirrored through the centre
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Arrow::EdgePlacement(c.vp, 0.1f, &at, &degrees));
    EXPECT_NEAR(at.x, c.at.x, 1e-4f) << c.vp.x << "," << c.vp.y;
    EXPECT_NEAR(at.y, c.at.y, 1e-4f) << c.vp.x << "," << c.vp.y;
    EXPECT_NEAR(std::fabs(degrees), std::fabs(c.degrees), 1e-3f) << c.vp.x << "," << c.vp.y;
    if (c.degrees != 180) EXPECT_NEAR(degrees, c.degrees, 1e-3f);
  }
}
