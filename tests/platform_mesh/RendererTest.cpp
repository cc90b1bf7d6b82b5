#include <gtest/gtest.h>

#include "platform/mesh/Renderer.h"
#include "platform/scene/Scene.h"
#include "support/Expect.h"

TEST(Renderer, PrimitivesHaveUnitBoundsExceptThePlane) {
  const struct {
    PrimitiveMesh mesh;
    Vec3 size;
  } cases[] = {
      {PrimitiveMesh::Box, {1, 1, 1}},   {PrimitiveMesh::Cylinder, {1, 1, 1}}, {PrimitiveMesh::Sphere, {1, 1, 1}},
      {PrimitiveMesh::Capsule, {1, 1, 1}}, {PrimitiveMesh::Cone, {1, 1, 1}},   {PrimitiveMesh::Plane, {10, 0, 10}},
      {PrimitiveMesh::Quad, {1, 1, 0}},
  };
  for (auto& c : cases) {
    Bounds b = Renderer::PrimitiveBounds(c.mesh);
    ExpectNear(b.center, {0, 0, 0});
    ExpectNear(b.size(), c.size);
  }
}

TEST(Renderer, WorldBoundsFollowScaleRotationAndParents) {
  Scene scene;
  GameObject* base = scene.CreateGameObject("Base");
  base->transform()->setPosition({10, 0, 0});
  GameObject* g = scene.CreateGameObject("Tank", base->transform());
  auto* r = g->AddComponent<MeshRenderer>();
  r->mesh = PrimitiveMesh::Cylinder;
  g->transform()->setLocalPosition({0, 1.5f, 0});
  g->transform()->setLocalScale({2, 3, 1});  // the level gives sizes as scales
  Bounds b = r->bounds();
  ExpectNear(b.center, {10, 1.5f, 0});
  ExpectNear(b.size(), {2, 3, 1});
  ExpectNear(r->localBounds().size(), {1, 1, 1});
  // Turned a quarter about y: x and z swap.
  g->transform()->setLocalEulerAngles({0, 90, 0});
  ExpectNear(r->bounds().size(), {1, 3, 2});
  // Turned an eighth: the axis-aligned box grows to hold the corners.
  g->transform()->setLocalEulerAngles({0, 45, 0});
  float d = 1.5f * std::sqrt(2.0f);  // (2 + 1) / sqrt(2)
  ExpectNear(r->bounds().size(), {d, 3, d});
}

TEST(Renderer, MaterialsAndBlendShapes) {
  Scene scene;
  GameObject* g = scene.CreateGameObject("Body");
  auto* mr = g->AddComponent<MeshRenderer>();
  EXPECT_EQ(mr->materials.size(), 1u);
  mr->materials.clear();  // an empty list from the level still has a first material
  mr->material().color = Color{1, 0, 0, 1};
  ASSERT_EQ(mr->materials.size(), 1u);
  EXPECT_EQ(mr->materials[0].color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(mr->material().textureScale, (Vec2{1, 1}));

  auto* sk = scene.CreateGameObject("Tank")->AddComponent<SkinnedMeshRenderer>();
  EXPECT_EQ(sk->GetBlendShapeWeight(0), 0.0f);
  sk->SetBlendShapeWeight(2, 40);
  EXPECT_EQ(sk->blendShapeWeights.size(), 3u);
  EXPECT_EQ(sk->GetBlendShapeWeight(2), 40.0f);
  EXPECT_EQ(sk->GetBlendShapeWeight(1), 0.0f);
  sk->SetBlendShapeWeight(0, 250);
  EXPECT_EQ(sk->GetBlendShapeWeight(0), 100.0f);
  sk->SetBlendShapeWeight(1, -5);
  EXPECT_EQ(sk->GetBlendShapeWeight(1), 0.0f);
  sk->SetBlendShapeWeight(-1, 50);    // refused with a warning
  sk->SetBlendShapeWeight(1000, 50);  // no runaway growth from a bad index
  EXPECT_EQ(sk->blendShapeWeights.size(), 3u);
  EXPECT_EQ(sk->GetBlendShapeWeight(-1), 0.0f);

  // Both kinds are renderers to look-ups, but not each other.
  EXPECT_EQ(g->GetComponent<Renderer>(), mr);
  EXPECT_EQ(sk->GetComponent<MeshRenderer>(), nullptr);
  const TypeInfo* t = TypeRegistry::Get().Find("SkinnedMeshRenderer");
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t->FindField("mesh"), nullptr);
  EXPECT_NE(t->FindField("materials"), nullptr);
  EXPECT_EQ(TypeRegistry::Get().Find("Renderer")->addTo, nullptr);  // only the concrete kinds can be declared
}
