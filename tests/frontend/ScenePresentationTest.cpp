// What the 3D pass gets from the scene: renderers by mesh with their world transforms, and the procedural
// presentation of animators, fills and particles.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/mesh/Renderer.h"
#include "platform/render/ScenePresentation.h"
#include "support/TestWorld.h"

namespace {
Mat4 ModelOf(const DrawInstance& d) {
  Mat4 m;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) m.m[r][c] = d.model[c * 4 + r];
  return m;
}

void ExpectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

const std::vector<DrawInstance>& Opaque(const DrawList& l, DrawMesh m) { return l.opaque[static_cast<size_t>(m)]; }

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
