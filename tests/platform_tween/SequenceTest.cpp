/*
 * Plays sequences frame by frame with the fixture's default step of 0.1 s and compares positions,
 * scales and callback frames with values worked out by hand. The tests cover how items are placed
 * on the timeline, how loops replay it, and which edits and kills reach a sequence. Linear easing
 * is set wherever a value is checked midway, so that progress equals elapsed time over duration.
 */
#include <vector>

#include "TweenTestSupport.h"

TEST_F(TweenTest, SequencePlacesAppendJoinInsertIntervalAndCallbacks) {
  Transform* a = Make("A");
  Transform* b = Make("B");
  Transform* c = Make("C");
  std::vector<std::pair<std::string, int>> events;  // name, frame
  Sequence s = Tweens::Sequence();
  s.Append(Tweens::Move(a, {1, 0, 0}, 1.0f).SetEase(Ease::Linear))        // 0 .. 1
      .Append(Tweens::Move(a, {3, 0, 0}, 1.0f).SetEase(Ease::Linear)      // 1 .. 2, from x = 1
                  .OnComplete([&] { events.push_back({"a", Time::frameCount()}); }))
      .Join(Tweens::Scale(b, 2.0f, 0.5f).SetEase(Ease::Linear))           // 1 .. 1.5
      .Insert(0.2f, Tweens::Move(c, {0, 0, 1}, 0.4f).SetEase(Ease::Linear))  // 0.2 .. 0.6
      .AppendInterval(0.5f)
      .AppendCallback([&] { events.push_back({"callback", Time::frameCount()}); });
  s.OnComplete([&] { events.push_back({"sequence", Time::frameCount()}); });
  // The appended moves give 1 + 1 and the interval 0.5; the joined and inserted tweens end earlier
  // and add nothing.
  EXPECT_NEAR(s.duration(), 2.5f, 1e-6f);

  Step(1);
  EXPECT_NEAR(c->position().z, 0.0f, 1e-4f);  // not yet inserted
  // Frame 4 is 0.4 s, so c is (0.4 - 0.2) / 0.4 = 0.5 of the way.
  Step(3);
  EXPECT_NEAR(a->position().x, 0.4f, 1e-4f);
  EXPECT_NEAR(c->position().z, 0.5f, 1e-4f);
  // a is 0.2 s into its second move, 1 + 2 * 0.2 = 1.4; b is 0.2 / 0.5 through its growth from 1
  // to 2, also 1.4.
  Step(8);  // 1.2 s
  EXPECT_NEAR(a->position().x, 1.4f, 1e-4f);
  EXPECT_NEAR(b->localScale().x, 1.4f, 1e-4f);
  EXPECT_NEAR(c->position().z, 1.0f, 1e-4f);
  Step(3);  // 1.5 s
  EXPECT_NEAR(b->localScale().x, 2.0f, 1e-4f);
  EXPECT_NEAR(a->position().x, 2.0f, 1e-4f);
  Step(10);
  ExpectVec(a->position(), {3, 0, 0});
  EXPECT_FALSE(s.isActive());
  // Nested completion at 2.0 s (frame 20), then the callback and the sequence's own at 2.5 s (frame 25).
  using E = std::pair<std::string, int>;
  EXPECT_EQ(events, (std::vector<E>{{"a", 20}, {"callback", 25}, {"sequence", 25}}));
}

TEST_F(TweenTest, SequenceLoopsRestartFromItsStartValuesOrYoyoBack) {
  Transform* r = Make("R");
  Transform* y = Make("Y");
  // Appear-and-pulse shape: grow, then settle.
  Sequence restart = Tweens::Sequence();
  restart.Append(Tweens::Scale(r, 2.0f, 0.5f).SetEase(Ease::Linear)).Append(Tweens::Scale(r, 1.5f, 0.5f).SetEase(Ease::Linear));
  restart.SetLoops(2, LoopType::Restart);
  Sequence yoyo = Tweens::Sequence();
  yoyo.Append(Tweens::LocalMove(y, {1, 0, 0}, 1.0f).SetEase(Ease::Linear)).SetLoops(2, LoopType::Yoyo);
  // r grows from 1 again, 1 + 0.2 / 0.5 = 1.4, while y runs back, 1 - 0.2 = 0.8.
  Step(12);  // 1.2 s: second pass, 0.2 s in
  EXPECT_NEAR(r->localScale().x, 1.4f, 1e-4f);
  EXPECT_NEAR(y->localPosition().x, 0.8f, 1e-4f);
  Step(8);
  EXPECT_FALSE(restart.isActive());
  EXPECT_FALSE(yoyo.isActive());
  EXPECT_NEAR(r->localScale().x, 1.5f, 1e-4f);
  EXPECT_NEAR(y->localPosition().x, 0.0f, 1e-4f);
}

TEST_F(TweenTest, SequenceRefusesEditsOnceItPlaysAndKillByTargetReachesInside) {
  Transform* a = Make("A");
  Transform* b = Make("B");
  int calls = 0;
  Sequence s = Tweens::Sequence();
  s.Append(Tweens::Move(a, {1, 0, 0}, 1.0f)).AppendCallback([&] { ++calls; });
  Step(1);
  s.Append(Tweens::Move(b, {1, 0, 0}, 1.0f).SetEase(Ease::Linear));  // too late: it plays on its own
  EXPECT_NEAR(s.duration(), 1.0f, 1e-6f);
  // The nested tween counts as one kill and its sequence ends with it, so the callback due at 1 s
  // must not run.
  EXPECT_EQ(Tweens::Kill(a), 1);  // the sequence holds a's tween
  EXPECT_FALSE(s.isActive());
  Step(20);
  EXPECT_EQ(calls, 0);
  EXPECT_NEAR(b->position().x, 1.0f, 1e-4f);
  // A tween already in a sequence cannot be added to another one.
  Tween inner = Tweens::Move(b, {2, 0, 0}, 0.2f);
  Sequence s1 = Tweens::Sequence();
  Sequence s2 = Tweens::Sequence();
  s1.Append(inner);
  s2.Append(inner);
  // The second Append is refused, so s2 keeps its empty timeline.
  EXPECT_NEAR(s2.duration(), 0.0f, 1e-6f);
}
