// Waiting lines: capacity, places handed out by remaining path, CanPull while the head walks, moving up after
// a pull, and the path queue's places past the end of its path.
#include <gtest/gtest.h>

#include "core/SceneUtility.h"
#include "framework/main/actors/ActorQueuePath.h"
#include "support/ActorWorld.h"

namespace actor_world {
namespace {

using Base::ActorBase;

class Queues : public ::testing::Test {
 protected:
  ActorBase* MakeWalker(Vec3 at) {
    GameObject* g = w.world.scene->CreateGameObject("Walker", nullptr, false);
    g->transform()->setPosition(at);
    g->AddComponent<Animator>();
    auto* agent = g->AddComponent<NavMeshAgent>();
    agent->speed = 5;
    // Places 1.5 apart leave room for agents of this size to stand within reach of their places.
    agent->radius = 0.3f;
    ActorBase* a = g->AddComponent<ActorBase>();
    w.world.scene->Attach(g, nullptr);
    return a;
  }
  template <class Q>
  Q* MakeQueue(Vec3 at, Vec3 offset) {
    GameObject* g = w.world.Create("Queue");
    g->transform()->setPosition(at);
    Q* q = g->template AddComponent<Q>();
    q->arangeOffset = offset;
    q->capacity = -1;
    return q;
  }
  bool Settled(Main::ActorQueue* q) {
    for (auto& a : q->actors)
      if (bool* s = q->actorStates.Find(a.get()); !s || !*s) return false;
    return true;
  }
  static float Off(ActorBase* a, Vec3 p) { return VectorExtensions::DistanceXZ(a->transform()->position(), p); }

  ActorWorld w;
};

TEST_F(Queues, CapacityDecidesAvailable) {
  auto* q = MakeQueue<Main::ActorQueue>({0, 0, 0}, {0, 0, 1});
  q->capacity = 1;
  EXPECT_TRUE(q->available());
  q->Add(MakeWalker({3, 0, 0}));
  EXPECT_FALSE(q->available());
  q->Add(MakeWalker({4, 0, 0}));
  EXPECT_EQ(q->actors.size(), 2u) << "Add does not enforce the capacity";
  q->capacity = -1;
  EXPECT_TRUE(q->available());
}

// Two added in the same frame join as newcomers and are placed by their remaining path to the gathering point.
TEST_F(Queues, NewcomersArePlacedByRemainingPath) {
  auto* q = MakeQueue<Main::ActorQueue>({0, 0, 0}, {0, 0, -1.5f});
  ActorBase* far = MakeWalker({0, 0, 20});
  ActorBase* near = MakeWalker({2, 0, 3});
  w.world.step();
  q->Add(far);
  q->Add(near);
  EXPECT_EQ(q->actors[0].get(), far) << "in joining order until the reorder has measured them";
  ASSERT_TRUE(w.RunUntil([&] { return q->actorCoroutines.size() == 2; }, 1));
  EXPECT_EQ(q->actors[0].get(), near);
  EXPECT_EQ(q->actors[1].get(), far);
  ASSERT_TRUE(w.RunUntil([&] { return Settled(q); }, 10));
  EXPECT_LT(Off(near, {0, 0, 0}), Main::ActorQueue::kPlaceReached);
  EXPECT_LT(Off(far, {0, 0, -1.5f}), Main::ActorQueue::kPlaceReached);
  // Each faces the place in front of it (+z here).
  EXPECT_GT(far->transform()->forward().z, 0.99f);
  EXPECT_EQ(near->animator->TriggerCount("Idle"), 1);
}

TEST_F(Queues, CanPullWaitsForTheHeadToSettleUnlessForced) {
  auto* q = MakeQueue<Main::ActorQueue>({0, 0, 0}, {0, 0, -1});
  EXPECT_FALSE(q->CanPull(true)) << "empty";
  ActorBase* head = MakeWalker({0, 0, 12});
  w.world.step();
  q->Add(head);
  w.world.advance(0.5);
  EXPECT_FALSE(q->CanPull(false));
  EXPECT_TRUE(q->CanPull(true));
  ASSERT_TRUE(w.RunUntil([&] { return q->CanPull(false); }, 10));
  EXPECT_LT(Off(head, {0, 0, 0}), Main::ActorQueue::kPlaceReached);
}

// After a pull the others walk up one place each, with "Walk" once and "Idle" again, and stay settled.
TEST_F(Queues, PullMovesEveryoneUp) {
  auto* q = MakeQueue<Main::ActorQueue>({0, 0, 0}, {0, 0, -2});
  std::vector<ActorBase*> walkers = {MakeWalker({0, 0, -1}), MakeWalker({1, 0, -5}), MakeWalker({-1, 0, -9})};
  w.world.step();
  for (ActorBase* a : walkers) {
    q->Add(a);
    w.world.step();
  }
  ASSERT_TRUE(w.RunUntil([&] { return Settled(q); }, 10));
  ActorBase* second = q->actors[1].get();
  ActorBase* third = q->actors[2].get();
  const int walksBefore = second->animator->TriggerCount("Walk");
  ActorBase* front = q->actors[0].get();
  EXPECT_EQ(q->Pull(), front);
  ASSERT_EQ(q->actors.size(), 2u);
  EXPECT_TRUE(q->CanPull(false)) << "a settled actor stays settled while it moves up";
  ASSERT_TRUE(w.RunUntil([&] { return q->actorCoroutines.size() == 0; }, 10));
  EXPECT_LT(Off(second, {0, 0, 0}), Main::ActorQueue::kPlaceReached);
  EXPECT_LT(Off(third, {0, 0, -2}), Main::ActorQueue::kPlaceReached);
  EXPECT_EQ(second->animator->TriggerCount("Walk"), walksBefore + 1);
  EXPECT_EQ(q->actorAnimatorTrigger.Find(second) ? *q->actorAnimatorTrigger.Find(second) : "", "Idle");
  EXPECT_FALSE(q->actorStates.Contains(front));
}

// A 10-unit path with places 2 apart: places 0 to 5 lie on it (5 at its end), and once six actors have settled
// the line goes on straight past the end, in the end's direction, whatever the offset the scene gave.
TEST_F(Queues, PathQueuePlacesPastTheEnd) {
  GameObject* g = w.world.scene->CreateGameObject("PathQueue", nullptr, false);
  g->transform()->setPosition({0, 0, -10});
  auto* spline = g->AddComponent<SplinePath>();
  spline->points = {{0, 0, 0}, {0, 0, 10}};
  auto* q = g->AddComponent<Main::ActorQueuePath>();
  q->actorDistance = 2;
  q->capacity = -1;
  q->arangeOffset = {5, 0, 0};
  w.world.scene->Attach(g, nullptr);
  w.world.step();
  ASSERT_NEAR(spline->length(), 10, 1e-3f);
  EXPECT_NEAR(VectorExtensions::DistanceXZ(q->PlaceBase(5), spline->endPoint()), 0, 1e-3f);
  for (int i = 0; i < 6; ++i) {
    q->Add(MakeWalker({3.0f, 0, -9.0f + 2.0f * static_cast<float>(i)}));
    w.world.step();
  }
  ASSERT_TRUE(w.RunUntil([&] { return Settled(q); }, 15));
  for (int i = 0; i < 6; ++i)
    EXPECT_LT(Off(q->actors[static_cast<size_t>(i)].get(), {0, 0, -10.0f + 2.0f * static_cast<float>(i)}), 0.45f) << i;
  ActorBase* seventh = MakeWalker({4, 0, 6});
  q->Add(seventh);
  ASSERT_TRUE(w.RunUntil([&] { return Settled(q); }, 15));
  EXPECT_NEAR(q->arangeOffset.x, 0, 1e-3f);
  EXPECT_NEAR(q->arangeOffset.z, 2, 1e-3f);
  EXPECT_LT(Off(seventh, {0, 0, 2}), 0.45f);
  // Facing back along the path, towards its start.
  EXPECT_LT(seventh->transform()->forward().z, -0.99f);
}

}  // namespace
}  // namespace actor_world
