// What the 3D pass gets from the scene: renderers by mesh with their world transforms, and the procedural
// presentation of animators, fills and particles.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/mesh/KeepInSight.h"
#include "platform/mesh/Renderer.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/CameraView.h"
#include "platform/render/ScenePresentation.h"
#include "DrawListReading.h"
#include "support/TestWorld.h"

namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}


struct Fixture : TestWorld {
  template <class R = MeshRenderer>
  R* Shape(const std::string& name, PrimitiveMesh mesh, Vec3 at, GameObject* parent = nullptr, Color c = Color::white()) {
    GameObject* g = Create(name, parent);
    g->transform()->setLocalPosition(at);
    auto* r = g->AddComponent<R>();
    r->mesh = mesh;
    r->material().color = c;
    return r;
  }
  DrawList Collect(double time = 0) {
    DrawList l;
    CollectScene(*scene, time, l);
    return l;
  }
};
}  // namespace

TEST(ScenePresentation, GroupsRenderersByMeshWithTheirWorldTransforms) {
  Fixture w;
  auto* a = w.Shape("A", PrimitiveMesh::Box, {1, 0, 0});
  a->transform()->setLocalRotation(Quat::Euler(0, 30, 0));
  a->transform()->setLocalScale({2, 1, 3});
  w.Shape("B", PrimitiveMesh::Box, {0, 0, 5}, a->gameObject());
  w.Shape("Tire", PrimitiveMesh::Cylinder, {0, 0, 0});
  w.Shape("Hidden", PrimitiveMesh::Box, {0, 0, 0})->gameObject()->SetActive(false);
  w.Shape("Disabled", PrimitiveMesh::Box, {0, 0, 0})->setEnabled(false);
  auto* ghost = w.Shape("Ghost", PrimitiveMesh::Sphere, {0, 0, 0});
  ghost->material().color.a = 0.4f;
  w.Shape("Invisible", PrimitiveMesh::Sphere, {0, 0, 0})->material().color.a = 0;
  w.Shape("Mirrored", PrimitiveMesh::Cone, {0, 0, 0})->transform()->setLocalScale({-1, 1, 1});

  DrawList l = w.Collect();
  ASSERT_EQ(Opaque(l, DrawMesh::Box).size(), 2u);
  EXPECT_EQ(Opaque(l, DrawMesh::Cylinder).size(), 1u);
  EXPECT_EQ(Opaque(l, DrawMesh::Sphere).size(), 0u);
  ASSERT_EQ(l.transparent.size(), 1u);
  EXPECT_EQ(l.transparent[0].mesh, DrawMesh::Sphere);
  EXPECT_EQ(l.mirrored[static_cast<size_t>(DrawMesh::Cone)].size(), 1u);
  EXPECT_EQ(l.size(), 5u);
  // The child's instance is its world matrix: a point of the mesh lands where the transform puts it.
  const Transform* b = w.scene->Find("A/B")->transform();
  Mat4 m = ModelOf(Opaque(l, DrawMesh::Box)[1]);
  ExpectNear(m.MultiplyPoint({0.5f, 0.5f, 0.5f}), b->TransformPoint({0.5f, 0.5f, 0.5f}));
}

TEST(ScenePresentation, FillsShowAsAHeightFromTheBottom) {
  Fixture w;
  auto* tank = w.Shape<SkinnedMeshRenderer>("Tank", PrimitiveMesh::Cylinder, {0, 1, 0}, nullptr, {0.2f, 0.2f, 0.2f, 1});
  tank->transform()->setLocalScale({2, 4, 2});
  tank->SetBlendShapeWeight(0, 25);
  // A tank model whose fill comes from its animator's layer 1.
  GameObject* model = w.Create("Model");
  auto* anim = model->AddComponent<Animator>();
  anim->SetLayerWeight(1, 0.6f);
  w.Shape("Shell", PrimitiveMesh::Box, {5, 0, 0}, model);
  w.Shape("Fill", PrimitiveMesh::Box, {5, 0, 0}, model);
  w.step();

  DrawList l = w.Collect();
  const auto& cyl = Opaque(l, DrawMesh::Cylinder);
  ASSERT_EQ(cyl.size(), 2u);  // the shell and the oil
  Mat4 shell = ModelOf(cyl[0]), oil = ModelOf(cyl[1]);
  ExpectNear(oil.MultiplyPoint({0, -0.5f, 0}), shell.MultiplyPoint({0, -0.5f, 0}));  // same bottom
  EXPECT_NEAR(oil.MultiplyPoint({0, 0.5f, 0}).y, -1 + 4 * 0.25f, 1e-4f);              // a quarter of 4 up from y = -1
  // Empty and filled parts apart even for a dark tank.
  EXPECT_GT(cyl[0].color[0] + cyl[0].color[1] + cyl[0].color[2], cyl[1].color[0] + cyl[1].color[1] + cyl[1].color[2] + 0.9f);
  // The animator's fill: "Shell" plain, "Fill" as shell + 60 %, nothing posed.
  const auto& boxes = Opaque(l, DrawMesh::Box);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_NEAR(ModelOf(boxes[2]).MultiplyPoint({0, 0.5f, 0}).y, -0.5f + 0.6f, 1e-4f);
  ExpectNear(ModelOf(boxes[0]).translation(), {5, 0, 0});
}

TEST(ScenePresentation, AnimatorsWalkAndCarry) {
  Fixture w;
  GameObject* player = w.Create("Player");
  player->transform()->setRotation(Quat::Euler(0, 90, 0));  // facing +X
  auto* anim = player->AddComponent<Animator>();
  w.Shape("Body", PrimitiveMesh::Capsule, {0, 1, 0}, player)->transform()->setLocalScale({0.8f, 2, 0.8f});
  w.step();

  // Standing: drawn exactly where it stands.
  DrawList still = w.Collect(0.1);
  ExpectNear(ModelOf(Opaque(still, DrawMesh::Capsule)[0]).translation(), {0, 1, 0});

  // Walking: the body bobs up (a quarter step in, the bob is at its height).
  anim->SetFloat("Speed", 1);
  DrawList walking = w.Collect(0.25 / 1.8);
  EXPECT_GT(ModelOf(Opaque(walking, DrawMesh::Capsule)[0]).translation().y, 1.05f);

  // Carrying without arms: two forearms reach forward from the chest.
  anim->SetFloat("Speed", 0);
  anim->SetLayerWeight(1, 1);
  DrawList carrying = w.Collect(0);
  const auto& arms = Opaque(carrying, DrawMesh::Box);
  ASSERT_EQ(arms.size(), 2u);
  for (const DrawInstance& a : arms) {
    Vec3 p = ModelOf(a).translation();
    EXPECT_GT(p.x, 0.2f);  // in front (+X)
    EXPECT_GT(p.y, 0.8f);
    EXPECT_LT(p.y, 2.0f);
  }
  // With arms of its own, those swing forward instead: the hand end moves ahead of the shoulder.
  w.Shape("LeftArm", PrimitiveMesh::Box, {0, 1.2f, 0.5f}, player)->transform()->setLocalScale({0.2f, 0.8f, 0.2f});
  DrawList armed = w.Collect(0);
  ASSERT_EQ(Opaque(armed, DrawMesh::Box).size(), 1u);
  Mat4 arm = ModelOf(Opaque(armed, DrawMesh::Box)[0]);
  Vec3 shoulder = arm.MultiplyPoint({0, 0.5f, 0}), hand = arm.MultiplyPoint({0, -0.5f, 0});
  EXPECT_GT(hand.x - shoulder.x, 0.6f);
  EXPECT_LT(std::fabs(hand.y - shoulder.y), 0.3f);
}

TEST(ScenePresentation, PlayingParticlesShowAsPuffs) {
  Fixture w;
  GameObject* fx = w.Create("Smoke");
  fx->transform()->setPosition({2, 1, 3});
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->emissionRate = 20;
  ps->startLifetime = 2;
  w.advance(1.0);
  ASSERT_GT(ps->particleCount(), 10);
  double now = Time::timePrecise();
  DrawList a = w.Collect(now), b = w.Collect(now);
  const auto& puffs = Opaque(a, DrawMesh::Puff);
  EXPECT_EQ(puffs.size(), static_cast<size_t>(ps->particleCount()));
  for (size_t i = 0; i < puffs.size(); ++i) {
    Vec3 p = ModelOf(puffs[i]).translation();
    EXPECT_GE(p.y, 1.0f);  // emitted upwards
    ExpectNear(p, ModelOf(Opaque(b, DrawMesh::Puff)[i]).translation(), 0);
  }
  // A particle keeps its path from frame to frame: a frame later it has moved on, not jumped.
  Vec3 first = ModelOf(puffs.back()).translation();
  w.step();
  DrawList c = w.Collect(Time::timePrecise());
  Vec3 later = ModelOf(Opaque(c, DrawMesh::Puff)[puffs.size() - 1]).translation();
  EXPECT_LT(Vec3::Distance(first, later), 0.2f);
  // Stopped and cleared: nothing left to draw.
  ps->Stop();
  ps->Clear();
  EXPECT_TRUE(Opaque(w.Collect(now), DrawMesh::Puff).empty());
}

// Whatever an animator moves about gets a soft disc on the ground under it, as wide as its renderers: the shadow
// drawn where the shadow map is off.
TEST(ScenePresentation, MovingThingsGetABlobShadowOnTheGround) {
  Fixture w;
  GameObject* car = w.Create("Car");
  car->transform()->setPosition({3, 0, 7});
  car->AddComponent<Animator>();
  car->AddComponent<Rigidbody>()->isKinematic = true;
  w.Shape("Body", PrimitiveMesh::Box, {0, 0.6f, 0}, car)->transform()->setLocalScale({1.8f, 0.6f, 3.8f});
  w.Shape("Lamp", PrimitiveMesh::Box, {5, 0.6f, 0});  // no animator: no blob
  GameObject* pump = w.Create("Pump");                // an animator that stays put: no blob either
  pump->AddComponent<Animator>();
  w.Shape("Body", PrimitiveMesh::Box, {0, 1, 0}, pump);
  w.step();
  DrawList l = w.Collect();
  ASSERT_EQ(l.blobs.size(), 1u);
  Mat4 blob = ModelOf(l.blobs[0]);
  ExpectNear(blob.translation(), {3, 0.035f, 7}, 1e-3f);
  EXPECT_NEAR(blob.MultiplyVector({1, 0, 0}).x, 1.8f * 1.05f, 1e-3f);
  EXPECT_NEAR(blob.MultiplyVector({0, 0, 1}).z, 3.8f * 1.05f, 1e-3f);
  EXPECT_LT(l.blobs[0].color[3], 0.5f);  // soft
  EXPECT_EQ(l.size(), 3u);              // apart from the instances: the three bodies
}

// Confetti bursts out as coloured paper flakes that come down again, not as puffs.
TEST(ScenePresentation, ConfettiShowsAsFallingFlakesOfSeveralColours) {
  Fixture w;
  GameObject* fx = w.Create("Confetti");
  fx->transform()->setPosition({0, 5, 0});
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->emissionRate = 60;
  ps->startLifetime = 3;
  ps->duration = 0.3f;
  ps->loop = false;
  ps->Play();
  w.advance(0.3);
  DrawList early = w.Collect(Time::timePrecise());
  EXPECT_TRUE(Opaque(early, DrawMesh::Puff).empty());
  const auto& flakes = Opaque(early, DrawMesh::Box);
  ASSERT_EQ(flakes.size(), static_cast<size_t>(ps->particleCount()));
  std::set<std::array<float, 3>> colours;
  for (const DrawInstance& f : flakes) colours.insert({f.color[0], f.color[1], f.color[2]});
  EXPECT_GE(colours.size(), 4u);
  float highEarly = -1e9f;
  for (const DrawInstance& f : flakes) highEarly = std::max(highEarly, ModelOf(f).translation().y);
  EXPECT_GT(highEarly, 5.3f);  // burst upwards
  w.advance(2.4);
  float highLate = -1e9f;
  DrawList late = w.Collect(Time::timePrecise());
  for (const DrawInstance& f : Opaque(late, DrawMesh::Box)) highLate = std::max(highLate, ModelOf(f).translation().y);
  EXPECT_LT(highLate, highEarly - 1);  // and coming down
}

TEST(ScenePresentation, WhatStandsBetweenTheCameraAndAKeptObjectFades) {
  Fixture w;
  // The player at the origin, 2 high; the camera behind and above it, looking at it.
  GameObject* player = w.Create("Player");
  auto* keep = player->AddComponent<KeepInSight>();
  keep->height = 2;
  keep->fadedAlpha = 0.25f;
  w.Shape("Body", PrimitiveMesh::Capsule, {0, 1, 0}, player, Color(0.2f, 0.4f, 0.8f, 1));
  // Carried in front of it, toward the camera: its own, never faded.
  w.Shape("Carried", PrimitiveMesh::Cylinder, {0, 1.2f, -0.8f}, player);
  Vec3 eye{0, 10, -10};
  // The line to the top (0, 2, 0) passes y 5.2 at z -4; the line to the lowest point (0, 0.5, 0) y 1.9 at z -1.5.
  auto* roof = w.Shape("Roof", PrimitiveMesh::Box, {0, 5.2f, -4});
  roof->transform()->setLocalScale({6, 0.3f, 6});
  auto* stack = w.Shape("Stack", PrimitiveMesh::Box, {0, 1.5f, -1.5f});
  stack->transform()->setLocalScale({1, 3, 1});
  w.Shape("Beside", PrimitiveMesh::Box, {5, 5.2f, -4});
  w.Shape("Behind", PrimitiveMesh::Box, {0, 1, 3});
  w.Shape("Ground", PrimitiveMesh::Plane, {0, 0, 0})->transform()->setLocalScale({10, 1, 10});

  DrawList l;
  CameraView view = MakeCameraView(eye, Quat::LookRotation(Vec3{0, 1, 0} - eye), CameraLens{}, 16.0f / 9);
  l.SetView(view.position, view.viewProjection);
  CollectScene(*w.scene, 0, l);
  // The roof and the stack are drawn at the faded alpha, far to near like every transparent instance.
  ASSERT_EQ(l.transparent.size(), 2u);
  for (const auto& t : l.transparent) {
    EXPECT_EQ(t.mesh, DrawMesh::Box);
    EXPECT_FLOAT_EQ(t.instance.color[3], 0.25f);
  }
  ExpectNear(ModelOf(l.transparent[0].instance).translation(), {0, 5.2f, -4});
  ExpectNear(ModelOf(l.transparent[1].instance).translation(), {0, 1.5f, -1.5f});
  // The body, what it carries, the box beside the line, the one behind the player and the ground stay solid.
  EXPECT_EQ(Opaque(l, DrawMesh::Capsule).size(), 1u);
  EXPECT_EQ(Opaque(l, DrawMesh::Cylinder).size(), 1u);
  EXPECT_EQ(Opaque(l, DrawMesh::Box).size(), 2u);
  EXPECT_EQ(Opaque(l, DrawMesh::Plane).size(), 1u);

  // The player walks out from under the roof: it is solid again. Only the stack, now beside the line, too.
  player->transform()->setPosition({-8, 0, 0});
  l.SetView(view.position, view.viewProjection);
  CollectScene(*w.scene, 0, l);
  EXPECT_TRUE(l.transparent.empty());
  // Switched off, the player is kept in sight no more; a list without a view fades nothing either.
  player->transform()->setPosition({0, 0, 0});
  keep->setEnabled(false);
  CollectScene(*w.scene, 0, l);
  EXPECT_TRUE(l.transparent.empty());
  keep->setEnabled(true);
  DrawList noView;
  CollectScene(*w.scene, 0, noView);
  EXPECT_TRUE(noView.transparent.empty());
}

TEST(ScenePresentation, ALineOfSightIsHiddenOnlyByBoxesItEntersBeforeItsEnd) {
  const Vec3 eye{0, 10, -10}, to{0, 2, 0};
  struct Case {
    const char* what;
    Bounds box;
    float clearance;
    bool hides;
  } cases[] = {
      {"a roof across the line", Bounds({0, 5.2f, -4}, {6, 0.3f, 6}), 0.5f, true},
      {"a box beside the line", Bounds({3, 5.2f, -4}, {2, 2, 2}), 0.5f, false},
      {"a box past the end", Bounds({0, 1, 2}, {1, 1, 1}), 0.5f, false},
      {"a box touching the end, inside the clearance", Bounds({0, 2, -0.4f}, {0.4f, 0.4f, 0.4f}), 0.6f, false},
      {"the same box with no clearance", Bounds({0, 2, -0.4f}, {0.4f, 0.4f, 0.4f}), 0.0f, true},
      {"a box round the camera", Bounds({0, 10, -10}, {2, 2, 2}), 0.5f, true},
      {"a flat ground plane below the line", Bounds({0, 0, 0}, {100, 0, 100}), 0.5f, false},
      {"a thin wall standing across the line", Bounds({0, 3, -5}, {8, 8, 0}), 0.5f, true},
  };
  for (const Case& c : cases) EXPECT_EQ(HidesPoint(c.box, eye, to, c.clearance), c.hides) << c.what;
  // A line shorter than the clearance, or with NaN in it, has nothing in the way.
  EXPECT_FALSE(HidesPoint(Bounds({0, 0, 0}, {10, 10, 10}), {0, 0, 0}, {0, 0.2f, 0}, 0.5f));
  EXPECT_FALSE(HidesPoint(Bounds({0, 0, 0}, {10, 10, 10}), {0, 0, 0}, {NAN, 0, 0}, 0.5f));
}
