// Walking, frame by frame: triggers, arrival on the ground plane, taking an actor over, and the carrying pose.
#include <gtest/gtest.h>

#include "core/SceneUtility.h"
#include "framework/main/actors/Actor.h"
#include "framework/main/actors/Employee.h"
#include "framework/main/products/CarryProductSequencer.h"
#include "support/ActorWorld.h"

namespace actor_world {
namespace {

class Walking : public ::testing::Test {
 protected:
  // An actor of the given class with an animator and an agent, standing at `at`.
  template <class T>
  T* MakeWalker(Vec3 at) {
    GameObject* g = w.world.scene->CreateGameObject("Walker", nullptr, false);
    g->transform()->setPosition(at);
    g->AddComponent<Animator>()->layerCount = 2;
    g->AddComponent<NavMeshAgent>();
    g->AddComponent<Main::CarryProductSequencer>()->capactiy = 3;
    g->AddComponent<Main::ProductContainer>();
    T* actor = g->AddComponent<T>();
    w.world.scene->Attach(g, nullptr);
    w.world.step();
    return actor;
  }

  ActorWorld w;
};

TEST_F(Walking, ToWhereItStandsTakesThreeFrameEnds) {
  auto* actor = MakeWalker<Base::ActorBase>({2, 0, 2});
  Animator* anim = actor->animator.get();
  RoutineHandle walk = actor->Walk({2, 0, 2}, "Walk", "Idle", false);
  EXPECT_EQ(anim->TriggerCount("Walk"), 0) << "nothing fires before the end of the frame";
  w.world.step();
  EXPECT_EQ(anim->TriggerCount("Walk"), 1);
  EXPECT_EQ(anim->TriggerCount("Idle"), 0);
  EXPECT_TRUE(walk.isRunning());
  w.world.step();
  EXPECT_EQ(anim->TriggerCount("Idle"), 1);
  EXPECT_TRUE(walk.isRunning());
  w.world.step();
  EXPECT_FALSE(walk.isRunning());
}

TEST_F(Walking, EmptyTriggersFireNothing) {
  auto* actor = MakeWalker<Base::ActorBase>({0, 0, 0});
  RoutineHandle walk = actor->Walk({3, 0, 0}, "", "", false);
  ASSERT_TRUE(w.RunUntil([&] { return !walk.isRunning(); }, 5));
  EXPECT_EQ(actor->animator->TriggerCount(""), 0);
  EXPECT_EQ(actor->animator->TriggerCount("Walk"), 0);
  EXPECT_EQ(actor->animator->TriggerCount("Idle"), 0);
}

// Arrival is judged on the ground plane, 0.5 included, whatever the height of the target.
TEST_F(Walking, ArrivalIgnoresHeightAndCountsHalfAUnit) {
  struct Row {
    Vec3 target;
    bool reachedAtOnce;
  } rows[] = {{{5.5f, 0, 5}, true}, {{5, 40, 5}, true}, {{5, -3, 5}, true}, {{5.8f, 0, 5}, false}};
  for (const Row& row : rows) {
    auto* actor = MakeWalker<Base::ActorBase>({5, 0, 5});
    actor->agent->setEnabled(false);  // stands still: only the test decides where it is
    RoutineHandle walk = actor->Walk(row.target, "Walk", "Idle", false);
    w.world.step(3);
    EXPECT_EQ(!walk.isRunning(), row.reachedAtOnce) << row.target.x << "," << row.target.y;
    EXPECT_EQ(actor->animator->TriggerCount("Idle"), row.reachedAtOnce ? 1 : 0);
    actor->StopAllCoroutines();
  }
}

TEST_F(Walking, AWorkerWalksThereOverTheMeshAndEndsOneFrameAfterIdle) {
  auto* actor = MakeWalker<Main::Actor>({0, 0, 0});
  RoutineHandle walk = actor->Walk({6, 3, -4}, "Walk", "Idle", false);
  ASSERT_TRUE(w.RunUntil([&] { return !walk.isRunning(); }, 10));
  Vec3 at = actor->transform()->position();
  EXPECT_LE(VectorExtensions::DistanceXZ(at, {6, 0, -4}), 0.5f + Main::Actor::kScatter * 1.5f);
  // The destination is the scattered point on the ground.
  Vec3 d = actor->agent->destination();
  EXPECT_LE(std::abs(d.x - 6), Main::Actor::kScatter + 1e-4f);
  EXPECT_LE(std::abs(d.z + 4), Main::Actor::kScatter + 1e-4f);
  EXPECT_NEAR(d.y, 0, 0.2f);
  EXPECT_EQ(actor->animator->TriggerCount("Idle"), 1);
}

// A walk with stopAll from a routine on the same actor ends that routine too.
class Courier : public Main::Actor {
 public:
  bool resumed = false;
  Routine Errand() {
    RoutineHandle h = Walk({1, 0, 0}, "Walk", "Idle", true);
    co_await h;
    resumed = true;
  }
};

TEST_F(Walking, StopAllCancelsWhateverTheActorWasDoingIncludingTheCaller) {
  auto* actor = MakeWalker<Courier>({0, 0, 0});
  RoutineHandle errand = actor->SetCoroutine(actor->Errand(), false);
  w.world.step(120);
  EXPECT_FALSE(errand.isRunning());
  EXPECT_FALSE(actor->resumed);
  EXPECT_EQ(actor->animator->TriggerCount("Walk"), 1) << "the walk it started still ran";
  RoutineHandle longWalk = actor->Walk({20, 0, 0}, "Walk", "Idle", false);
  w.world.step(5);
  RoutineHandle other = actor->Walk({-5, 0, 0}, "Walk", "Idle", true);
  EXPECT_FALSE(longWalk.isRunning());
  EXPECT_TRUE(other.isRunning());
}

TEST_F(Walking, CarryingPoseFollowsTheStack) {
  auto* actor = MakeWalker<Main::Actor>({0, 0, 0});
  Base::ProductContainerBase* hands = actor->container.get();
  EXPECT_EQ(actor->animator->GetLayerWeight(1), 0.0f);
  ActorWorld::Fill(hands, w.barrel, 1);
  EXPECT_EQ(actor->animator->GetLayerWeight(1), 1.0f);
  ActorWorld::Fill(hands, w.barrel, 1);
  Base::ProductItem* first = hands->UseProduct(0, nullptr);
  EXPECT_EQ(actor->animator->GetLayerWeight(1), 1.0f) << "one left";
  Base::ProductItem* last = hands->UseProduct(0, nullptr);
  EXPECT_EQ(actor->animator->GetLayerWeight(1), 0.0f);
  ::Destroy(first->gameObject());
  ::Destroy(last->gameObject());
}

// The level's worker: an Employee that hides its hire-me sign once it starts, with a carry layout and an agent.
TEST_F(Walking, TheLevelsWorkerHidesItsHireMeSign) {
  GameObject* g = Instantiate(TemplateRef{"actors/Employee", {}});
  ASSERT_NE(g, nullptr);
  auto* employee = g->GetComponent<Main::Employee>();
  ASSERT_NE(employee, nullptr);
  ASSERT_NE(employee->hireMeSign.get(), nullptr);
  EXPECT_TRUE(employee->hireMeSign->activeSelf());
  w.world.step();
  EXPECT_FALSE(employee->hireMeSign->activeSelf());
  EXPECT_NE(employee->agent.get(), nullptr);
  EXPECT_GT(employee->container->capacity(), 0);
  EXPECT_GE(employee->animator->layerCount, 2);
}

}  // namespace
}  // namespace actor_world
