/*
 * These tests pin down the pose rules and tree searches of transforms: rotation conventions, world
 * and local poses across a parent change, sibling order with paths, and component searches through
 * a hierarchy. Each test builds its own Scene and small tree, so no state passes between them. No
 * frame is run, so what is checked holds as soon as the setters and tree calls return.
 */
#include <gtest/gtest.h>

#include "platform/scene/Scene.h"
#include "support/Expect.h"

// Angles are degrees in the order pitch, yaw, roll, and an unturned object faces +z.
TEST(Transform, YawTurnsForwardTowardsRightAndEulerRoundTrips) {
  Scene scene;
  GameObject* g = scene.CreateGameObject("G");
  g->transform()->setEulerAngles({0, 90, 0});
  ExpectNear(g->transform()->forward(), {1, 0, 0});
  g->transform()->setEulerAngles({30, 200, 10});
  ExpectNear(g->transform()->eulerAngles(), {30, 200, 10}, 1e-3f);
  g->transform()->setEulerAngles({0, -90, 0});
  ExpectNear(g->transform()->eulerAngles(), {0, 270, 0}, 1e-3f);  // read back in [0, 360)
  g->transform()->setEulerAngles({90, 0, 0});
  ExpectNear(g->transform()->forward(), {0, -1, 0});  // positive pitch looks down
}

TEST(Transform, ChildFollowsParentAndSetParentKeepsOrResetsWorldPose) {
  Scene scene;
  GameObject* p = scene.CreateGameObject("P");
  GameObject* c = scene.CreateGameObject("C");
  p->transform()->setPosition({10, 0, 0});
  p->transform()->setEulerAngles({0, 90, 0});
  p->transform()->setLocalScale({2, 2, 2});
  c->transform()->setPosition({10, 0, 5});
  c->transform()->SetParent(p->transform(), true);
  ExpectNear(c->transform()->position(), {10, 0, 5});
  // The offset from the parent is (0, 0, 5) in the world. A parent yawed by 90 degrees has its
  // local +x along world -z, so that is -5 on local x, and the scale of 2 halves it to -2.5.
  ExpectNear(c->transform()->localPosition(), {-2.5f, 0, 0});
  p->transform()->setPosition({0, 0, 0});
  ExpectNear(c->transform()->position(), {0, 0, 5});

  GameObject* d = scene.CreateGameObject("D");
  d->transform()->setLocalPosition({1, 0, 0});
  d->transform()->SetParent(p->transform(), false);
  ExpectNear(d->transform()->localPosition(), {1, 0, 0});
  ExpectNear(d->transform()->position(), {0, 0, -2});  // scaled by 2 and turned by 90 degrees
}

TEST(Transform, SiblingOrderAndPaths) {
  Scene scene;
  GameObject* root = scene.CreateGameObject("Root");
  GameObject* a = scene.CreateGameObject("A", root->transform());
  GameObject* b = scene.CreateGameObject("B", root->transform());
  GameObject* c = scene.CreateGameObject("C", b->transform());
  EXPECT_EQ(b->transform()->GetSiblingIndex(), 1);
  b->transform()->SetAsFirstSibling();
  EXPECT_EQ(root->transform()->GetChild(0)->gameObject(), b);
  EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
  EXPECT_EQ(root->FindChild("B/C"), c);
  // A path may climb: from C the first ".." is B, the second is Root, and A is then looked up
  // there.
  EXPECT_EQ(c->FindChild("../../A"), a);
  EXPECT_EQ(scene.Find("Root/B/C"), c);
  EXPECT_EQ(c->path(), "Root/B/C");
  // A parent cannot become its own descendant's child.
  root->transform()->SetParent(c->transform());
  EXPECT_EQ(root->parent(), nullptr);
  // A detached tree (being built) stays out of the scene when it is reordered.
  GameObject* detached = scene.CreateGameObject("Detached", nullptr, false);
  detached->transform()->SetAsFirstSibling();
  EXPECT_FALSE(scene.isLive(detached));
  EXPECT_EQ(scene.roots().size(), 1u);
}

TEST(Lookups, SelfFirstDepthFirstAndInactiveOnRequest) {
  struct Tagged : Behaviour {
    int id = 0;
  };
  Scene scene;
  GameObject* root = scene.CreateGameObject("Root");
  GameObject* a = scene.CreateGameObject("A", root->transform());
  GameObject* a1 = scene.CreateGameObject("A1", a->transform());
  GameObject* b = scene.CreateGameObject("B", root->transform());
  a1->AddComponent<Tagged>()->id = 1;
  b->AddComponent<Tagged>()->id = 2;
  root->AddComponent<Tagged>()->id = 0;
  EXPECT_EQ(root->GetComponentInChildren<Tagged>()->id, 0);
  // The ids were added in the order 1, 2, 0 but come back as 0, 1, 2, so the result follows the
  // tree (Root, A, A1, B) and not the order of creation.
  auto all = root->GetComponentsInChildren<Tagged>();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1]->id, 1);
  EXPECT_EQ(all[2]->id, 2);
  a->SetActive(false);
  // Only A was switched off, yet the component on its child A1 drops out too, leaving those on
  // Root and B.
  EXPECT_EQ(root->GetComponentsInChildren<Tagged>().size(), 2u);
  EXPECT_EQ(root->GetComponentsInChildren<Tagged>(true).size(), 3u);
  EXPECT_EQ(a1->GetComponentInParent<Tagged>(true)->id, 1);
  EXPECT_EQ(scene.Find("A1"), nullptr);
  // A bare name is matched at any depth: A1 sits two levels below the root.
  EXPECT_EQ(scene.FindIncludingInactive("A1"), a1);
  b->tag = "Player";
  EXPECT_EQ(scene.FindWithTag("Player"), b);
}
