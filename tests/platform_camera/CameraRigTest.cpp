#include <gtest/gtest.h>

#include "support/Expect.h"

#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraRig.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/scene/Instantiate.h"
#include "platform/time/Time.h"

namespace {
constexpr float kDt = 0.125f;

// A scene with a main camera and its brain; shots are added per test.
struct Rig {
  Rig() {
    Time::Reset();
    main = scene.CreateGameObject("Main Camera");
    main->tag = "MainCamera";
    cam = main->AddComponent<Camera>();
    brain = main->AddComponent<CameraBrain>();
    brain->defaultBlend = {CameraBlendStyle::Linear, 1};
  }
  VirtualCamera* Shot(const std::string& name, int priority, Vec3 pos, Vec3 euler = {},
                      VirtualCameraBody body = VirtualCameraBody::DoNothing) {
    GameObject* g = scene.CreateGameObject(name);
    g->transform()->SetPositionAndRotation(pos, Quat::Euler(euler));
    auto* v = g->AddComponent<VirtualCamera>();
    v->priority = priority;
    v->body = body;
    return v;
  }
  void Run(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5f); i < n; ++i) scene.Frame(kDt);
  }
  Vec3 pos() const { return main->transform()->position(); }
  Scene scene;
  GameObject* main = nullptr;
  Camera* cam = nullptr;
  CameraBrain* brain = nullptr;
};

}  // namespace

TEST(CameraRig, HighestPriorityShowsAndTiesGoToTheMostRecentlyRaised) {
  Rig r;
  auto* a = r.Shot("A", 10, {0, 0, 0});
  auto* b = r.Shot("B", 20, {1, 0, 0});
  r.Run(kDt);
  EXPECT_EQ(r.brain->ActiveVirtualCamera(), b);
  ExpectNear(r.pos(), {1, 0, 0});  // the first shot cuts in
  EXPECT_FALSE(r.brain->IsBlending());

  auto* c = r.Shot("C", 20, {2, 0, 0});  // same priority, enabled later
  EXPECT_EQ(r.brain->ActiveVirtualCamera(), c);
  b->setPriority(20);  // re-raised to the same level: now the most recent
  EXPECT_EQ(r.brain->ActiveVirtualCamera(), b);
  a->priority = 20;  // a direct write is noticed at the next look-up
  EXPECT_EQ(r.brain->ActiveVirtualCamera(), a);
  c->priority = 21;
  EXPECT_EQ(r.brain->ActiveVirtualCamera(), c);
  c->priority = 0;
  EXPECT_EQ(r.brain->ActiveVirtualCamera(), a);
  EXPECT_EQ(CameraRig::ActiveVirtualCamera(), a);
}

TEST(CameraRig, BlendMovesAlongTheStylesCurve) {
  struct Case {
    CameraBlendStyle style;
    float time;   // as the blend definition gives it
    float lasts;  // seconds the blend takes
    float atQuarter, atHalf;
  };
  const float inf = Mathf::Infinity;
  const Case cases[] = {{CameraBlendStyle::Linear, 1, 1, 0.25f, 0.5f},
                        {CameraBlendStyle::EaseInOut, 1, 1, 0.15625f, 0.5f},
                        {CameraBlendStyle::EaseIn, 1, 1, 0.0625f, 0.25f},
                        {CameraBlendStyle::EaseOut, 1, 1, 0.4375f, 0.75f},
                        // An endless blend would never show the new shot: the default time stands in.
                        {CameraBlendStyle::Linear, inf, CameraBlendDefinition::kDefaultTime, 0.25f, 0.5f},
                        {CameraBlendStyle::Linear, std::nanf(""), CameraBlendDefinition::kDefaultTime, 0.25f, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.style) << " over " << c.time);
    Rig r;
    r.brain->defaultBlend = {c.style, c.time};
    EXPECT_EQ(r.brain->defaultBlend.BlendTime(), c.lasts);
    r.Shot("A", 10, {0, 0, 0});
    auto* b = r.Shot("B", 5, {8, 0, 0}, {0, 90, 0});
    r.Run(kDt);
    b->setPriority(20);
    r.Run(kDt);  // the switch is seen: the blend starts from A
    EXPECT_TRUE(r.brain->IsBlending());
    ExpectNear(r.pos(), {0, 0, 0});
    r.Run(0.25f * c.lasts);
    ExpectNear(r.pos(), {8 * c.atQuarter, 0, 0});
    EXPECT_NEAR(r.main->transform()->eulerAngles().y, 90 * c.atQuarter, 1e-2f);
    r.Run(0.25f * c.lasts);
    ExpectNear(r.pos(), {8 * c.atHalf, 0, 0});
    EXPECT_NEAR(r.brain->BlendProgress(), 0.5f, 1e-5f);
    r.Run(0.5f * c.lasts);
    EXPECT_FALSE(r.brain->IsBlending());
    ExpectNear(r.pos(), {8, 0, 0});
    EXPECT_NEAR(r.main->transform()->eulerAngles().y, 90, 1e-2f);
  }
}

TEST(CameraRig, CustomBlendsOverrideTheDefault) {
  Rig r;
  r.brain->customBlends = {{"A", "B", {CameraBlendStyle::Cut, 0}},
                           {"Any", "C", {CameraBlendStyle::EaseIn, 3}},
                           {"C", "Any", {CameraBlendStyle::Linear, 4}}};
  auto* a = r.Shot("A", 10, {0, 0, 0});
  auto* b = r.Shot("B", 5, {8, 0, 0});
  auto* c = r.Shot("C", 5, {0, 8, 0});
  EXPECT_EQ(r.brain->BlendBetween(a, c).time, 3);
  EXPECT_EQ(r.brain->BlendBetween(c, a).time, 4);
  EXPECT_EQ(r.brain->BlendBetween(b, a).style, CameraBlendStyle::Linear);  // the default
  EXPECT_EQ(r.brain->BlendBetween(b, a).time, 1);
  r.Run(kDt);
  b->setPriority(20);
  r.Run(kDt);
  EXPECT_FALSE(r.brain->IsBlending());  // A to B cuts
  ExpectNear(r.pos(), {8, 0, 0});
  r.brain->defaultBlend = {CameraBlendStyle::Linear, 0};  // a zero-time blend is a cut as well
  b->setPriority(0);
  r.Run(kDt);
  ExpectNear(r.pos(), {0, 0, 0});
}

TEST(CameraRig, FramingBodyFollowsAtDistanceAndLooksAtItsTarget) {
  Rig r;
  GameObject* player = r.scene.CreateGameObject("Player");
  player->transform()->setPosition({5, 0, 5});
  auto* v = r.Shot("Follow", 10, {0, 0, 0}, {60, 0, 0}, VirtualCameraBody::FramingTransposer);
  v->follow = player->transform();
  v->cameraDistance = 15;
  r.Run(kDt);
  const float s = std::sin(60 * kDeg2Rad), c = std::cos(60 * kDeg2Rad);
  ExpectNear(r.pos(), {5, 15 * s, 5 - 15 * c});
  EXPECT_NEAR(Quat::Angle(r.main->transform()->rotation(), Quat::Euler(60, 0, 0)), 0, 1e-2f);
  ExpectNear(v->transform()->position(), r.pos());  // the shot's object stands where the view is

  player->transform()->setPosition({15, 0, 5});
  v->cameraDistance = 30;  // the driller's distance
  r.Run(kDt);
  ExpectNear(r.pos(), {15, 30 * s, 5 - 30 * c});
  // The player's zoom scales the distance; a broken scale is no zoom.
  for (float scale : {0.5f, 1.5f, 0.0f, -2.0f, NAN}) {
    v->distanceScale = scale;
    r.Run(kDt);
    float d = scale > 0 ? 30 * scale : 30;
    ExpectNear(r.pos(), {15, d * s, 5 - d * c});
  }
  v->distanceScale = 1;

  GameObject* sign = r.scene.CreateGameObject("Sign");
  sign->transform()->setPosition({0, 0, 0});
  v->lookAt = sign->transform();
  r.Run(kDt);
  Vec3 expectedForward = (Vec3(0, 0, 0) - r.pos()).normalized();
  ExpectNear(r.main->transform()->forward(), expectedForward);

  // Damping: 99% of a jump is covered after `damping` seconds; the first frame of a shot snaps.
  v->lookAt = nullptr;
  v->damping = 1;
  player->transform()->setPosition({25, 0, 5});
  r.Run(1);
  EXPECT_NEAR(r.pos().x, 25 - 0.1f, 1e-2f);
  v->setEnabled(false);
  v->setEnabled(true);
  player->transform()->setPosition({35, 0, 5});
  r.Run(kDt);
  EXPECT_NEAR(r.pos().x, 35, 1e-3f);
}

TEST(CameraRig, LosingTheActiveShotFallsBackWithABlend) {
  Rig r;
  auto* a = r.Shot("A", 10, {0, 0, 0});
  auto* b = r.Shot("B", 20, {8, 0, 0});
  r.Run(kDt);
  ExpectNear(r.pos(), {8, 0, 0});
  b->setEnabled(false);
  r.Run(kDt);
  EXPECT_EQ(r.brain->ActiveVirtualCamera(), a);
  r.Run(0.5f);
  ExpectNear(r.pos(), {4, 0, 0});  // from B's last view towards A
  r.Run(0.5f);
  ExpectNear(r.pos(), {0, 0, 0});

  b->setEnabled(true);
  r.Run(0.5f + kDt);
  ExpectNear(r.pos(), {4, 0, 0});
  r.scene.Destroy(b->gameObject());  // destroyed in the middle of the blend
  r.Run(kDt);  // B is still there in this frame (destruction comes at its end)
  EXPECT_EQ(r.brain->ActiveVirtualCamera(), a);
  r.Run(1 + kDt);
  ExpectNear(r.pos(), {0, 0, 0});

  a->gameObject()->SetActive(false);  // nothing live: the view stays
  r.Run(kDt);
  EXPECT_EQ(r.brain->ActiveVirtualCamera(), nullptr);
  ExpectNear(r.pos(), {0, 0, 0});
}

TEST(CameraRig, MainCameraAndItsYaw) {
  Rig r;
  EXPECT_EQ(Camera::main(), r.cam);
  r.Shot("Zone", 11, {0, 10, 0}, {60, -115, 0});
  r.Run(kDt);
  EXPECT_NEAR(CameraRig::MainYaw(), 245, 1e-3f);
  EXPECT_EQ(CameraRig::Brain(), r.brain);

  GameObject* other = r.scene.CreateGameObject("Minimap");
  other->AddComponent<Camera>();  // untagged: never the main camera
  r.cam->setEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(CameraRig::MainYaw(), 0);
  r.cam->setEnabled(true);
  EXPECT_EQ(Camera::main(), r.cam);
}

TEST(CameraRig, ScreenProjectionIsNotMirroredAndRaysGoBackThroughThePoint) {
  Rig r;
  const Vec2 screen{800, 600};
  Vec3 centre = r.cam->WorldToScreenPoint({0, 0, 10}, screen);
  ExpectNear(centre, {400, 300, 10});
  EXPECT_GT(r.cam->WorldToScreenPoint({1, 0, 10}, screen).x, 400);  // +X shows right
  EXPECT_GT(r.cam->WorldToScreenPoint({0, 1, 10}, screen).y, 300);  // +Y shows up
  // Top edge of a 60 degree view at distance 10: tan(30) * 10 above the axis.
  EXPECT_NEAR(r.cam->WorldToScreenPoint({0, std::tan(30 * kDeg2Rad) * 10, 10}, screen).y, 600, 1e-2f);

  for (bool ortho : {false, true}) {
    r.cam->orthographic = ortho;
    r.main->transform()->SetPositionAndRotation({1, 2, 3}, Quat::Euler(30, 45, 0));
    for (Vec3 p : {Vec3(4, 0, 9), Vec3(-2, 1, 12), Vec3(6, -3, 5)}) {
      Vec3 sp = r.cam->WorldToScreenPoint(p, screen);
      ASSERT_GT(sp.z, 0);
      Ray ray = r.cam->ScreenPointToRay({sp.x, sp.y}, screen);
      EXPECT_NEAR(ray.direction.magnitude(), 1, 1e-5f);
      Vec3 toP = p - ray.origin;
      float along = Vec3::Dot(toP, ray.direction);
      EXPECT_GT(along, 0);
      EXPECT_LT((toP - ray.direction * along).magnitude(), 1e-3f) << "ortho " << ortho;
    }
  }
}

TEST(CameraRig, ACopyOfALiveShotFramesLikeTheOriginal) {
  Rig r;
  GameObject* player = r.scene.CreateGameObject("Player");
  player->transform()->setPosition({3, 0, -4});
  GameObject* mark = r.scene.CreateGameObject("Mark");
  mark->transform()->setPosition({-6, 0, 2});
  auto* v = r.Shot("vcam_player", 10, {0, 0, 0}, {50, 30, 0}, VirtualCameraBody::FramingTransposer);
  v->follow = player->transform();
  v->lookAt = mark->transform();
  v->lens = {40, 0.5f, 300, 3};
  v->cameraDistance = 18;
  v->followOffset = {0, 1, 0};
  v->damping = 0.5f;
  r.Run(kDt);

  // The zone camera's way: copy the live shot, rename it, raise it.
  VirtualCamera* copy = Instantiate(v);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, v);
  copy->gameObject()->name = "vcam_0";
  EXPECT_EQ(copy->priority, 10);
  EXPECT_EQ(copy->damping, 0.5f);
  EXPECT_EQ(copy->follow.get(), player->transform());  // targets outside the copied tree stay
  copy->setPriority(11);
  r.Run(kDt);
  EXPECT_EQ(r.brain->ActiveVirtualCamera(), copy);
  ExpectNear(copy->state().position, v->state().position);
  EXPECT_NEAR(Quat::Angle(copy->state().rotation, v->state().rotation), 0, 1e-2f);
  EXPECT_EQ(copy->state().lens.fieldOfView, 40);
  EXPECT_EQ(r.cam->fieldOfView, 40);  // the lens reaches the camera
  EXPECT_EQ(r.cam->farClipPlane, 300);
}
