// Engine services run in a fixed order inside a frame phase, whichever was created first.
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/tween/Tweens.h"
#include "support/TestWorld.h"

namespace {
Animator* MakeDoor(TestWorld& world) {
  auto* a = world.Create("Door")->AddComponent<Animator>();
  a->parameters = {{"Open", AnimatorParameterType::Trigger, 0}};
  a->states = {{"Closed", 1, true, 1, {}}, {"Opened", 1, true, 1, {}}};
  a->transitions = {{"Closed", "Opened", {{AnimatorConditionMode::If, "Open", 0}}, false, 1}};
  return a;
}
}  // namespace

// A tween's completion sets a trigger; the animator takes it in that same frame, also when the animator
// service was created before the tween service.
TEST(ServiceOrder, TweenCompletionTriggerReachesTheAnimatorStateInTheSameFrameWhateverCameFirst) {
  for (bool animatorFirst : {true, false}) {
    SCOPED_TRACE(animatorFirst ? "animator created first" : "tween created first");
    TestWorld world;
    Ref<Animator> door;
    int firedAt = -1;
    auto openLater = [&] {
      Tweens::DelayedCall(0.5f, [&] {
        firedAt = Time::frameCount();
        door->SetTrigger("Open");
      });
    };
    if (animatorFirst) {
      door = MakeDoor(world);
      world.step();
      openLater();
    } else {
      openLater();
      world.step();
      door = MakeDoor(world);
    }
    int openedAt = -1;
    for (int i = 0; i < 60 && openedAt < 0; ++i) {
      world.step();
      if (door->IsInState("Opened")) openedAt = Time::frameCount();
    }
    ASSERT_GT(firedAt, 0);
    EXPECT_EQ(openedAt, firedAt);
  }
}
