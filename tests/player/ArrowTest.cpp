#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/SignFreeArea.h"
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

// The off-screen marker never lies over the money bar: at the top edge under the bar it slides along the edge
// past the bar's side (the nearer one), and elsewhere on the edge it stays on the line toward its target.
TEST(Arrow, TheOffScreenMarkerKeepsOutOfTheMoneyBar) {
  GameWorld world;
  OilPlayer& rig = world.MakeOilPlayer();
  GameObject* cam = world.Create("Cam");
  cam->tag = Camera::kMainCameraTag;
  cam->AddComponent<Camera>()->fieldOfView = 60;
  Canvas::SetScreenSize({1280, 720});
  GameObject* canvas = world.Create("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>()->renderMode = CanvasRenderMode::ScreenSpace;
  auto rect = [&](const char* name, Vec2 anchor, Vec2 size) {
    auto* rt = world.Create(name, canvas)->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->sizeDelta = size;
    return rt;
  };
  RectTransform* bar = rect("MoneyBar", {0.5f, 0.93f}, {360, 110});
  bar->gameObject()->AddComponent<SignFreeArea>();
  RectTransform* marker = rect("Marker", {0.5f, 0.5f}, {120, 120});
  GameObject* arrowObj = world.Create("Arrow");
  auto* arrow = arrowObj->AddComponent<Arrow>();
  arrow->player = rig.root->transform();
  arrow->offscreenMarker = marker;
  GameObject* target = world.Create("Target");
  struct Case {
    const char* name;
    Vec3 at;          // the camera looks along +z from the origin
    bool underBar;    // the plain placement would lie under the bar
  };
  const Case cases[] = {{"straight up, under the bar", {0.3f, 60, 20}, true},
                        {"far to the right of the bar", {90, 60, 20}, false},
                        {"off the left edge", {-80, 0, 20}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    target->transform()->setPosition(c.at);
    arrow->SetTarget(target->transform());
    world.step();
    ASSERT_TRUE(marker->gameObject()->activeSelf());
    auto box = [](RectTransform* r) {
      std::array<Vec3, 4> k = r->GetWorldCorners({1280, 720});
      return std::array<float, 4>{k[0].x, k[0].y, k[2].x, k[2].y};
    };
    std::array<float, 4> m = box(marker), b = box(bar);
    bool overlaps = m[0] < b[2] && b[0] < m[2] && m[1] < b[3] && b[1] < m[3];
    EXPECT_FALSE(overlaps) << "marker x " << m[0] << ".." << m[2] << " y " << m[1] << ".." << m[3];
    Vec2 plain;
    float degrees = 0;
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(Arrow::EdgePlacement(camera->WorldToViewportPoint(c.at, 1280.0f / 720), arrow->markerMargin, &plain,
                                     &degrees));
    if (!c.underBar) {
      EXPECT_NEAR(marker->anchorMin.x, plain.x, 1e-4f);
      EXPECT_NEAR(marker->anchorMin.y, plain.y, 1e-4f);
    } else {
      EXPECT_NEAR(marker->anchorMin.y, plain.y, 1e-4f) << "still at the top edge";
    }
  }
}

// The money bar hides nothing the player looks for: while the arrow's target or the player lies behind it on the
// screen it fades (over a quarter second, at any frame rate), and it comes back once neither does. An area
// without a CanvasGroup (the forklift's buttons) never fades.
TEST(Arrow, TheMoneyBarFadesWhileTheTargetOrThePlayerLiesBehindIt) {
  GameWorld world;
  OilPlayer& rig = world.MakeOilPlayer();
  rig.camera->transform()->setEulerAngles({0, 0, 0});
  rig.camera->GetComponent<Camera>()->fieldOfView = 60;
  Canvas::SetScreenSize({1280, 720});
  GameObject* canvas = world.Create("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>()->renderMode = CanvasRenderMode::ScreenSpace;
  auto* bar = world.Create("MoneyBar", canvas)->AddComponent<RectTransform>();
  bar->anchorMin = bar->anchorMax = {0.5f, 0.93f};
  bar->sizeDelta = {360, 110};
  bar->gameObject()->AddComponent<SignFreeArea>();
  auto* group = bar->gameObject()->AddComponent<CanvasGroup>();
  auto* button = world.Create("ExitButton", canvas)->AddComponent<RectTransform>();
  button->anchorMin = button->anchorMax = {0.5f, 0.93f};
  button->sizeDelta = {360, 110};
  button->gameObject()->AddComponent<SignFreeArea>();
  auto* arrow = world.Create("Arrow")->AddComponent<Arrow>();
  arrow->player = rig.root->transform();
  GameObject* target = world.Create("Target");
  // The camera at the origin looks along +z: (0, 10, 20) projects into the bar at the top middle.
  const Vec3 underBar{0, 10, 20}, inTheOpen{0, 0, 20};
  rig.root->transform()->setPosition({3, -2, 20});
  for (float fps : {30.0f, 240.0f}) {
    SCOPED_TRACE(fps);
    group->alpha = 1;
    struct Step {
      const char* what;
      Vec3 target, player;
      float seconds, alpha;
    };
    const Step steps[] = {{"nothing behind the bar", inTheOpen, {3, -2, 20}, 0.5f, 1.0f},
                          {"the target behind it: half way down", underBar, {3, -2, 20}, 0.125f, 0.65f},
                          {"faded", underBar, {3, -2, 20}, 0.5f, 0.3f},
                          {"the target in the open again", inTheOpen, {3, -2, 20}, 0.5f, 1.0f},
                          {"the player behind it", inTheOpen, underBar, 0.5f, 0.3f},
                          {"the player out from under it", inTheOpen, {3, -2, 20}, 0.5f, 1.0f}};
    for (const Step& st : steps) {
      SCOPED_TRACE(st.what);
      target->transform()->setPosition(st.target);
      rig.root->transform()->setPosition(st.player);
      arrow->SetTarget(target->transform());
      world.step(static_cast<int>(std::lround(st.seconds * fps)), 1.0f / fps);
      EXPECT_NEAR(group->alpha, st.alpha, 0.03f);
    }
  }
  EXPECT_EQ(button->gameObject()->GetComponent<CanvasGroup>(), nullptr);
}
