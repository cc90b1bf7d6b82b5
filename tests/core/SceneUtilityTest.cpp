/*
 * Exercises the helpers for transforms, vectors and lists that the framework's code shares.
 * Geometry is checked against corners worked out by hand, destruction by looking before and after
 * a frame, and the random list helpers by properties that hold for any draw. The seed test fixes
 * the engine's random source instead, so its shuffles can be compared directly.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/SceneUtility.h"
#include "platform/mesh/Renderer.h"
#include "support/TestWorld.h"

using namespace Velmor::Engines::Dravik::Base;

TEST(SceneUtility, LocalBoundsUseTwoCornersPerMeshInTheRootsSpace) {
  TestWorld world;
  GameObject* root = world.Create("Root");
  // Away from the origin, so a result left in world space would show: the far corner would be at x
  // = 13 instead of 3.
  root->transform()->setPosition({10, 0, 0});
  Bounds empty = TransformExtensions::GetLocalBoundsForObject(root->transform());
  EXPECT_EQ(empty.center, Vec3{});
  EXPECT_EQ(empty.size(), Vec3{});

  GameObject* box = world.Create("Box", root);
  box->AddComponent<MeshRenderer>();  // unit box
  box->transform()->setLocalPosition({2, 0.5f, 0});
  box->transform()->setLocalScale({2, 1, 4});
  Bounds b = TransformExtensions::GetLocalBoundsForObject(root->transform());
  // Grows from the origin to the box's far corner (3, 1, 2) and its near one (1, 0, -2).
  EXPECT_NEAR(b.min().x, 0, 1e-4f);
  // The box reaches from 2 - 1 to 2 + 1 in x, as the unit box is scaled by 2; the minimum above is
  // still 0 because the origin is included.
  EXPECT_NEAR(b.max().x, 3, 1e-4f);
  EXPECT_NEAR(b.min().z, -2, 1e-4f);
  EXPECT_NEAR(b.max().y, 1, 1e-4f);

  // A box turned by 90 degrees: only the two corners are carried, not all eight.
  box->transform()->setLocalPosition({0, 0, 0});
  box->transform()->setLocalScale({1, 1, 1});
  box->transform()->setLocalEulerAngles({0, 90, 0});
  Bounds r = TransformExtensions::GetLocalBoundsForObject(root->transform());
  // Corners (-.5,-.5,-.5) and (.5,.5,.5) turn to (-.5,-.5,.5) and (.5,.5,-.5).
  EXPECT_NEAR(r.max().x, 0.5f, 1e-4f);
  EXPECT_NEAR(r.min().z, -0.5f, 1e-4f);
}

TEST(SceneUtility, ClosestObjectKeepsTheEarlierOnTies) {
  TestWorld world;
  auto* a = world.Create("A")->transform();
  auto* b = world.Create("B")->transform();
  auto* c = world.Create("C")->transform();
  a->setPosition({1, 0, 0});
  b->setPosition({-1, 0, 0});
  c->setPosition({5, 0, 0});
  // The farthest comes first, so the result must be replaced once; b is then as near as a, at
  // distance 1, and must not replace it.
  std::vector<Transform*> list{c, a, b};
  EXPECT_EQ(TransformExtensions::GetClosestObject(list, Vec3{}), a);
  std::vector<Transform*> none;
  EXPECT_EQ(TransformExtensions::GetClosestObject(none, Vec3{}), nullptr);
  // Height is ignored: the differences 3 and 4 give 5, and the 7 in y plays no part.
  EXPECT_FLOAT_EQ(VectorExtensions::DistanceXZ({0, 5, 0}, {3, -2, 4}), 5.0f);
}

TEST(SceneUtility, DestroyAllChildrenDetachesAtOnceAndDestroysAtFrameEnd) {
  TestWorld world;
  GameObject* root = world.Create("Root");
  // A Ref turns false once its object is destroyed, which a plain pointer could not show.
  Ref<GameObject> c1 = world.Create("C1", root);
  Ref<GameObject> c2 = world.Create("C2", root);
  TransformExtensions::DestroyAllChildren(root->transform());
  EXPECT_EQ(root->transform()->childCount(), 0);
  EXPECT_TRUE(c1);
  world.step();
  EXPECT_FALSE(c1);
  EXPECT_FALSE(c2);
}

TEST(SceneUtility, ShuffleIsAPermutationAndLeavesOneEntryAlone) {
  std::vector<int> one{7};
  ListExtensions::Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{7});
  std::vector<int> v{1, 2, 3, 4, 5, 6, 7, 8};
  bool moved = false;
  // A fair shuffle may return the starting order, once in 40320 for eight entries, so it gets up
  // to five tries.
  for (int i = 0; i < 5 && !moved; ++i) {
    ListExtensions::Shuffle(v);
    moved = v != std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8};
  }
  EXPECT_TRUE(moved);
  // Sorting a copy back to the start proves that no entry was lost or doubled.
  std::vector<int> sorted = v;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  std::vector<int> pick{4};
  EXPECT_EQ(ListExtensions::GetRandom(pick), 4);
  std::vector<int> three{1, 2, 3};
  std::set<int> seen;
  // With 200 draws from three entries, the chance of missing one is negligible.
  for (int i = 0; i < 200; ++i) seen.insert(ListExtensions::GetRandom(three));
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));  // the last entry comes up too
  std::vector<GameObject*> none;
  EXPECT_EQ(ListExtensions::GetRandom(none), nullptr);  // no read past an empty list
}

// Shuffles draw from the engine's seeded source: the same seed shuffles the same way.
TEST(SceneUtility, ShuffleFollowsTheEngineSeed) {
  // Seeds first and starts from the same list each time, so the result depends on the seed alone
  // and not on earlier draws.
  auto shuffled = [](uint32_t seed) {
    Random::SetSeed(seed);
    std::vector<int> v{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ListExtensions::Shuffle(v);
    return v;
  };
  EXPECT_EQ(shuffled(7), shuffled(7));
  EXPECT_NE(shuffled(7), shuffled(8));
}
