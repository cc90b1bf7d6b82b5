#include <cmath>
#include <vector>

#include "TweenTestSupport.h"

TEST_F(TweenTest, MoveReachesTargetOnTimeAndReadsStartAfterDelay) {
  Transform* t = Make("T");
  t->setPosition({0, 0, 0});
  int done = 0;
  Tween tw = Tweens::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnComplete([&] { ++done; });
  Step(3);
  t->setPosition({2, 0, 0});  // moved during the delay: the tween starts from here
  Step(2);                    // 0.5 s: the delay is over
  ExpectVec(t->position(), {2, 0, 0});
  Step(5);
  ExpectVec(t->position(), {6, 0, 0});
  EXPECT_TRUE(tw.isActive());
  Step(4);
  EXPECT_TRUE(tw.isActive());
  Step(1);  // ten steps of 0.1 s complete the 1 s
  ExpectVec(t->position(), {10, 0, 0});
  EXPECT_FALSE(tw.isActive());
  EXPECT_TRUE(tw.isComplete());
  EXPECT_EQ(done, 1);
  Step(5);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Active(), 0);
}

TEST_F(TweenTest, OddDurationsFromDataNeverWriteNaN) {
  // Nothing, negative and NaN end at once on the end value; endless holds the start value.
  const struct {
    float duration;
    bool ends;
  } cases[] = {{0.0f, true}, {-1.0f, true}, {NAN, true}, {INFINITY, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.duration);
    Transform* t = Make("T");
    t->setLocalPosition({1, 0, 0});
    t->setLocalRotation(Quat::Euler(0, 30, 0));
    Tween move = Tweens::LocalMove(t, {5, 0, 0}, c.duration).SetEase(Ease::OutBack);
    Tween shake = Tweens::ShakeRotation(t, c.duration, 30.0f);
    Step(3);
    EXPECT_NE(move.isActive(), c.ends);
    EXPECT_NE(shake.isActive(), c.ends);
    ExpectVec(t->localPosition(), c.ends ? Vec3{5, 0, 0} : Vec3{1, 0, 0});
    EXPECT_LT(Quat::Angle(t->localRotation(), Quat::Euler(0, 30, 0)), 1e-2f);
    Tweens::Kill(t, true);
    ExpectVec(t->localPosition(), {5, 0, 0});
  }
}

TEST_F(TweenTest, ChainedDelaysStartFromWhereThePreviousEnded) {
  // The sign pulse: scale to 0.6, then to 0.5 after a delay equal to the first duration.
  Transform* t = Make("Sign");
  Tweens::Scale(t, 0.6f, 0.1f).SetEase(Ease::Linear);
  Tweens::Scale(t, 0.5f, 0.1f).SetEase(Ease::Linear).SetDelay(0.1f);
  Step(1, 0.1f);
  ExpectVec(t->localScale(), {0.6f, 0.6f, 0.6f});
  Step(1, 0.05f);
  ExpectVec(t->localScale(), {0.55f, 0.55f, 0.55f});
  Step(1, 0.05f);
  ExpectVec(t->localScale(), {0.5f, 0.5f, 0.5f});
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweens) {
  Transform* a = Make("A");
  Transform* b = Make("B");
  std::vector<std::string> calls;
  Tweens::Move(a, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { calls.push_back("a.move"); });
  Tweens::Scale(a, 3.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { calls.push_back("a.scale"); });
  Tweens::Move(b, {0, 5, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { calls.push_back("b.move"); });
  Step(5);
  EXPECT_TRUE(Tweens::IsTweening(a));
  EXPECT_EQ(Tweens::Kill(a), 2);
  EXPECT_FALSE(Tweens::IsTweening(a));
  Step(10);
  ExpectVec(a->position(), {5, 0, 0});  // left where it was
  ExpectVec(a->localScale(), {2, 2, 2});
  ExpectVec(b->position(), {0, 5, 0});
  EXPECT_EQ(calls, (std::vector<std::string>{"b.move"}));
}

TEST_F(TweenTest, KillWithCompleteJumpsToEndAndCallsBackOnce) {
  Transform* a = Make("A");
  int done = 0;
  Tween mv = Tweens::Move(a, {10, 0, 0}, 1.0f).OnComplete([&] { ++done; });
  Tween waiting = Tweens::Scale(a, 2.0f, 1.0f).SetDelay(5);  // not started yet
  Step(2);
  EXPECT_EQ(Tweens::Kill(a, true), 2);
  ExpectVec(a->position(), {10, 0, 0});
  ExpectVec(a->localScale(), {2, 2, 2});
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(mv.isComplete());
  Step(20);
  EXPECT_EQ(done, 1);
  // The handle's own kill without completion leaves value and callback alone.
  Tween other = Tweens::Move(a, {0, 0, 0}, 1.0f).OnComplete([&] { ++done; });
  Step(2);
  other.Kill();
  Step(20);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(other.isComplete());
  EXPECT_GT(a->position().x, 0.0f);
}

TEST_F(TweenTest, RealtimeTweensIgnoreTheTimeScale) {
  Transform* real = Make("Real");
  Transform* scaled = Make("Scaled");
  Time::setTimeScale(0.25f);
  Tween r = Tweens::Move(real, {1, 0, 0}, 1.0f).SetEase(Ease::Linear).SetRealtime();
  Tween s = Tweens::Move(scaled, {1, 0, 0}, 1.0f).SetEase(Ease::Linear);
  Step(60, 1.0f / 60);
  EXPECT_FALSE(r.isActive());
  ExpectVec(real->position(), {1, 0, 0});
  EXPECT_NEAR(scaled->position().x, 0.25f, 1e-3f);
  Step(179, 1.0f / 60);
  EXPECT_TRUE(s.isActive());
  Step(1, 1.0f / 60);  // 240 frames: four times as long
  EXPECT_FALSE(s.isActive());
  ExpectVec(scaled->position(), {1, 0, 0});

  // A stopped game (time scale 0) still plays real-time popups.
  Time::setTimeScale(0);
  Tween frozen = Tweens::Move(scaled, {0, 0, 0}, 0.3f);
  Tween popup = Tweens::Move(real, {0, 0, 0}, 0.3f).SetRealtime();
  Step(18, 1.0f / 60);
  EXPECT_FALSE(popup.isActive());
  EXPECT_TRUE(frozen.isActive());
  ExpectVec(scaled->position(), {1, 0, 0});
}

TEST_F(TweenTest, CompletionsOfOneFrameFollowStartOrder) {
  Transform* a = Make("A");
  Transform* b = Make("B");
  std::vector<std::string> order;
  // B ends earlier in time but was started later: both end in the fifth frame.
  Tweens::Move(a, {1, 0, 0}, 0.5f).OnComplete([&] { order.push_back("a"); });
  Tweens::Move(b, {1, 0, 0}, 0.45f).OnComplete([&] { order.push_back("b"); });
  Step(4);
  EXPECT_TRUE(order.empty());
  Step(1);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweensIncludingThemselves) {
  Transform* a = Make("A");
  Transform* b = Make("B");
  std::vector<std::string> order;
  Tween second;
  Tween self;
  self = Tweens::Move(a, {1, 0, 0}, 0.5f).OnComplete([&] {
    order.push_back("first");
    self.Kill(true);         // already complete: nothing happens
    second.Kill();           // ends later in this same pass: must not call back
    Tweens::Kill(a);         // nothing left on a
    Tweens::Move(a, {-1, 0, 0}, 0.2f).SetEase(Ease::Linear).OnComplete([&] { order.push_back("restart"); });
  });
  second = Tweens::Move(b, {1, 0, 0}, 0.5f).OnComplete([&] { order.push_back("second"); });
  Step(5);
  EXPECT_EQ(order, (std::vector<std::string>{"first"}));
  EXPECT_FALSE(second.isActive());
  // The tween made in the callback starts with the next frame, from a's end value.
  Step(1);
  EXPECT_NEAR(a->position().x, 0.0f, 1e-4f);
  Step(1);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "restart"}));
  ExpectVec(a->position(), {-1, 0, 0});
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweensSilently) {
  Transform* parent = Make("Parent");
  Transform* item = Make("Item", parent);
  int calls = 0;
  Tween move = Tweens::Move(item, {5, 0, 0}, 1.0f).OnComplete([&] { ++calls; });
  Tween scale = Tweens::Scale(item, 2.0f, 1.0f).OnComplete([&] { ++calls; });
  Sequence seq = Tweens::Sequence();
  seq.Append(Tweens::LocalMove(item, {0, 1, 0}, 0.5f)).AppendCallback([&] { ++calls; });
  Step(3);
  Destroy(parent->gameObject());  // the item goes with its parent at the end of the frame
  Step(1);
  EXPECT_FALSE(move.isActive());
  EXPECT_FALSE(scale.isActive());
  EXPECT_FALSE(seq.isActive());
  EXPECT_EQ(Active(), 0);
  Step(20);
  EXPECT_EQ(calls, 0);
  move.Kill(true);  // a handle to a dead tween stays safe
  EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, TargetDestroyedByAnEarlierCallbackInTheSamePassIsSkipped) {
  Transform* a = Make("A");
  Transform* victim = Make("Victim");
  int victimCalls = 0;
  Tweens::Move(a, {1, 0, 0}, 0.3f).OnComplete([&] { scene.DestroyImmediate(victim->gameObject()); });
  Tween v = Tweens::Move(victim, {1, 0, 0}, 0.3f).OnComplete([&] { ++victimCalls; });
  Tweens::Fade(static_cast<Graphic*>(nullptr), 0, 1);  // a missing target is refused, not a crash
  Step(3);
  EXPECT_FALSE(v.isActive());
  EXPECT_EQ(victimCalls, 0);
  EXPECT_EQ(scene.Find("Victim"), nullptr);
}

TEST_F(TweenTest, HandlesOutliveTheirScene) {
  Tween t;
  {
    Scene other;
    Scene::setCurrent(&other);
    GameObject* g = other.CreateGameObject("G");
    t = Tweens::Move(g->transform(), {1, 1, 1}, 1.0f);
    Tweens::DelayedCall(1.0f, [] {});
    other.Frame(0.1f);
    EXPECT_TRUE(t.isActive());
  }
  Scene::setCurrent(&scene);
  EXPECT_FALSE(t.isActive());
  t.Kill(true);
  t.SetEase(Ease::InBack).OnComplete([] {});
}

TEST_F(TweenTest, LoopsRestartYoyoAndForever) {
  Transform* r = Make("Restart");
  Transform* y = Make("Yoyo");
  Transform* f = Make("Forever");
  Tween tr = Tweens::LocalMove(r, {1, 0, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(2, LoopType::Restart);
  Tween ty = Tweens::LocalMove(y, {1, 0, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
  Tween tf = Tweens::LocalMove(f, {1, 0, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  Step(15);
  EXPECT_NEAR(r->localPosition().x, 0.5f, 1e-4f);
  EXPECT_NEAR(y->localPosition().x, 0.5f, 1e-4f);
  Step(3);
  EXPECT_NEAR(r->localPosition().x, 0.8f, 1e-4f);
  EXPECT_NEAR(y->localPosition().x, 0.2f, 1e-4f);  // on its way back
  Step(2);
  EXPECT_FALSE(tr.isActive());
  EXPECT_FALSE(ty.isActive());
  EXPECT_NEAR(r->localPosition().x, 1.0f, 1e-4f);
  EXPECT_NEAR(y->localPosition().x, 0.0f, 1e-4f);
  Step(100);
  EXPECT_TRUE(tf.isActive());
  tf.Kill(true);
  EXPECT_FALSE(tf.isActive());
  EXPECT_NEAR(f->localPosition().x, 1.0f, 1e-4f);
}

TEST_F(TweenTest, PausedTweenHoldsUntilPlayed) {
  Transform* t = Make("T");
  Tween tw = Tweens::Move(t, {1, 0, 0}, 1.0f).SetEase(Ease::Linear);
  Step(3);
  tw.Pause();
  EXPECT_TRUE(tw.isActive());
  EXPECT_FALSE(tw.isPlaying());
  Step(10);
  EXPECT_NEAR(t->position().x, 0.3f, 1e-4f);
  tw.Play();
  Step(7);
  EXPECT_FALSE(tw.isActive());
}

// Laying out a stack restarts every item's tweens once per added item, all in one frame; destroying the stack
// ends them all at once. Kills reach tweens given a target after they started and tweens inside sequences,
// and complete in the order the tweens were made.
TEST_F(TweenTest, KillsAndDestructionsAmongManyTweensReachExactlyTheirTargets) {
  std::vector<Transform*> items;
  for (int i = 0; i < 200; ++i) items.push_back(Make("Item"));
  for (int round = 0; round < 50; ++round)
    for (Transform* t : items) {
      EXPECT_EQ(Tweens::Kill(t), round == 0 ? 0 : 2);
      Tweens::Scale(t, Vec3::one() * static_cast<float>(round + 1), 0.3f);
      Tweens::LocalMove(t, {static_cast<float>(round), 0, 0}, 0.3f);
    }
  EXPECT_EQ(Active(), 400);
  Step(4);
  ExpectVec(items[17]->localScale(), Vec3::one() * 50.0f);
  ExpectVec(items[17]->localPosition(), {49, 0, 0});

  Transform* a = Make("A");
  Transform* b = Make("B");
  std::vector<std::string> calls;
  Sequence seq = Tweens::Sequence();
  Tween plain = Tweens::Move(a, {1, 0, 0}, 1.0f).OnComplete([&] { calls.push_back("plain"); });
  seq.Append(Tweens::Scale(a, 2.0f, 1.0f)).OnComplete([&] { calls.push_back("sequence"); });
  float seen = 0;
  Tween generic = Tweens::Float(0, 1, 1.0f, [&](float v) { seen = v; }).SetTarget(b);
  generic.SetTarget(a);  // retargeted: a's kill reaches it, b's no longer does
  Step(2);
  EXPECT_EQ(Tweens::Kill(b), 0);
  EXPECT_TRUE(generic.isActive());
  EXPECT_EQ(Tweens::Kill(a, true), 3);
  EXPECT_EQ(calls, (std::vector<std::string>{"sequence", "plain"}));
  EXPECT_FLOAT_EQ(seen, 1.0f);
  EXPECT_FALSE(Tweens::IsTweening(a));

  for (size_t i = 0; i < items.size(); i += 2) Destroy(items[i]->gameObject());
  std::vector<Tween> shrinks;
  for (Transform* t : items) shrinks.push_back(Tweens::Scale(t, 0.5f, 1.0f));
  Step(1);
  EXPECT_EQ(Active(), 100);
  EXPECT_FALSE(shrinks[0].isActive());
  EXPECT_TRUE(shrinks[1].isActive());
  EXPECT_TRUE(Tweens::IsTweening(items[1]));
}
