// Who ends a routine, and that ending one from anywhere (including from inside itself) is memory-safe.
#include <stdexcept>

#include "RoutineTestSupport.h"
#include "platform/log/Log.h"

using namespace routine_test;
using Lines = std::vector<std::string>;

namespace {
// The token is never read. Its copy lives in the coroutine's frame, so token.use_count() is one
// for the fixture plus one for each living frame that took it, which is how these tests see a
// frame being freed.
Routine StopsItself(Ref<Host> host, [[maybe_unused]] Token token) {
  Note("start");
  // The first stretch runs inside StartCoroutine, before the caller has stored the returned handle
  // in host->self. Without this wait the routine would stop an unset handle instead of itself.
  co_await NextFrame();
  host->StopCoroutine(host->self);
  Note("after stop");  // runs on up to the next wait
  co_await NextFrame();
  Note("never");
}

Routine RestartsItsHost(Ref<Host> host, [[maybe_unused]] Token token) {
  co_await NextFrame();
  host->StopAllCoroutines();
  // The routine has just stopped itself along with the others, yet it still reads host and token
  // here, so its frame has to last until the next co_await.
  host->self = host->StartCoroutine(EveryFrame("C", token));
  co_await NextFrame();
  Note("B never");
}

Routine Sleeps(float seconds, [[maybe_unused]] Token token) {
  co_await WaitForSeconds(seconds);
  Note("slept");
}

// The id is taken by value because the frame outlives the caller's temporary string. A null or
// already ended target does not suspend at all, so the note then carries the frame of the start,
// as in "null@0".
Routine WaitsFor(RoutineHandle target, std::string id) {
  co_await target;
  Note(F(id));
}

// With 0 frames it ends inside StartCoroutine, and the caller gets a handle that is no longer
// running.
Routine FramesThenEnd(int frames) {
  for (int i = 0; i < frames; ++i) co_await NextFrame();
  Note(F("target done"));
}
}  // namespace

TEST_F(RoutineTest, StopSelfFromInsideEndsAtTheNextWaitAndFreesTheFrame) {
  Host* h = MakeHost("A");
  h->self = h->StartCoroutine(StopsItself(h, token));
  EXPECT_TRUE(h->self.isRunning());
  EXPECT_EQ(token.use_count(), 2);
  Step(3);
  EXPECT_EQ(trace(), (Lines{"start", "after stop"}));
  EXPECT_FALSE(h->self.isRunning());
  EXPECT_EQ(token.use_count(), 1);
  EXPECT_EQ(scheduler().runningCount(), 0u);
}

TEST_F(RoutineTest, StopAllThenStartFromInsideKeepsOnlyTheNewRoutine) {
  Host* h = MakeHost("H");
  RoutineHandle a = h->StartCoroutine(EveryFrame("A", token));
  RoutineHandle b = h->StartCoroutine(RestartsItsHost(h, token));
  Step(3);
  // Frame 1: A resumes first (it began waiting first), then B stops both and starts C, which runs at once.
  EXPECT_EQ(trace(), (Lines{"A@0", "A@1", "C@1", "C@2", "C@3"}));
  EXPECT_FALSE(a.isRunning());
  EXPECT_FALSE(b.isRunning());
  EXPECT_TRUE(h->self.isRunning());
  EXPECT_EQ(token.use_count(), 2);  // only C's frame is left
}

namespace {
enum class EndHost { StopAll, DestroyObjectNow, DestroyComponentNow, DeactivateObject, DeactivateParent };

// DeactivateParent needs a host whose object has a parent. After the two DestroyImmediate cases h
// must not be used again.
void EndTheHost(Host* h, EndHost how) {
  Scene* scene = h->gameObject()->scene();
  switch (how) {
    case EndHost::StopAll: h->StopAllCoroutines(); break;
    case EndHost::DestroyObjectNow: scene->DestroyImmediate(h->gameObject()); break;
    case EndHost::DestroyComponentNow: scene->DestroyImmediate(h); break;
    case EndHost::DeactivateObject: h->gameObject()->SetActive(false); break;
    case EndHost::DeactivateParent: h->gameObject()->parent()->SetActive(false); break;
  }
}

// Ends its host after a frame, from its body or from inside its own wait condition.
Routine EndsItsHost(Ref<Host> host, EndHost how, bool inCondition, [[maybe_unused]] Token token) {
  if (inCondition) {
    // The condition is tried once when the wait begins, in frame 0, and again in frame 1, where
    // the count reaches 2 and the host is ended. That is the same frame in which the other variant
    // acts, so one expected trace serves both.
    int checks = 0;
    co_await WaitUntil([&] {
      if (++checks < 2) return false;
      EndTheHost(host.get(), how);
      Note(checks == 2 ? "after" : "after, frame gone");  // the routine's frame must still be there
      // Says the wait is over, but the routine was ended meanwhile and must not be resumed into
      // the last note.
      return true;
    });
  } else {
    co_await NextFrame();
    EndTheHost(host.get(), how);
    // The host may be freed here: nothing below touches it.
    Note("after");
    co_await NextFrame();
  }
  Note("never");
}

class EndHostFromInside : public RoutineTest, public ::testing::WithParamInterface<std::tuple<EndHost, bool>> {};
}  // namespace

// The ender starts before the sibling, so in frame 1 it resumes first and "sibling@1" never
// appears. The watcher sits on an object of its own, outside P, because ending H or P would
// otherwise end the waiter too. "joined@1" shows that it wakes in the very frame the ender is
// stopped.
TEST_P(EndHostFromInside, EndsAllTheHostsRoutinesAndWakesTheirWaiters) {
  Host* parent = MakeHost("P");
  Host* h = MakeHost("H", parent->transform());
  Host* watcher = MakeHost("W");
  auto [how, inCondition] = GetParam();
  RoutineHandle ender = h->StartCoroutine(EndsItsHost(h, how, inCondition, token));
  RoutineHandle sibling = h->StartCoroutine(EveryFrame("sibling", token));
  watcher->StartCoroutine(WaitsFor(ender, "joined"));
  Step(3);
  EXPECT_EQ(trace(), (Lines{"sibling@0", "after", "joined@1"}));
  EXPECT_FALSE(ender.isRunning());
  EXPECT_FALSE(sibling.isRunning());
  EXPECT_EQ(token.use_count(), 1);
  EXPECT_EQ(scheduler().runningCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Ways, EndHostFromInside,
                         ::testing::Combine(::testing::Values(EndHost::StopAll, EndHost::DestroyObjectNow,
                                                              EndHost::DestroyComponentNow, EndHost::DeactivateObject,
                                                              EndHost::DeactivateParent),
                                            ::testing::Bool()));

namespace {
Routine DestroysItsObjectLater(Ref<Host> host, [[maybe_unused]] Token token) {
  co_await NextFrame();
  Destroy(host->gameObject());
  Note("after Destroy");
  // This wait resumes before the deferred destroy is carried out, so the Ref still holds. The
  // object goes later in the same frame, and the NextFrame below is never returned from.
  co_await WaitForEndOfFrame();
  Note(host ? "end of frame, host alive" : "end of frame, host gone");
  co_await NextFrame();
  Note("never");
}
}  // namespace

TEST_F(RoutineTest, DeferredDestroyEndsTheRoutineWithTheObjectAtTheEndOfTheFrame) {
  Host* h = MakeHost("H");
  RoutineHandle r = h->StartCoroutine(DestroysItsObjectLater(h, token));
  Step(1);
  EXPECT_FALSE(r.isRunning());
  EXPECT_EQ(token.use_count(), 1);
  Step(2);
  EXPECT_EQ(trace(), (Lines{"after Destroy", "end of frame, host alive"}));
}

TEST_F(RoutineTest, DeactivatingTheObjectEndsRoutinesButDisablingTheComponentDoesNot) {
  Host* h = MakeHost("H");
  h->setEnabled(false);
  RoutineHandle r = h->StartCoroutine(EveryFrame("R", token));  // a disabled host may start routines
  Step(2);
  EXPECT_TRUE(r.isRunning());
  EXPECT_EQ(trace(), (Lines{"R@0", "R@1", "R@2"}));

  h->setEnabled(true);
  h->gameObject()->SetActive(false);
  // Checked without a step in between: deactivation ends the routine and frees its frame within
  // the SetActive call.
  EXPECT_FALSE(r.isRunning());
  EXPECT_EQ(token.use_count(), 1);
  // Starting on an inactive object is refused: the routine never runs and its frame is freed.
  RoutineHandle refused = h->StartCoroutine(EveryFrame("X", token));
  EXPECT_TRUE(refused.isNull());
  EXPECT_EQ(token.use_count(), 1);
  h->gameObject()->SetActive(true);  // reactivation does not bring routines back
  Step(2);
  EXPECT_EQ(trace(), (Lines{"R@0", "R@1", "R@2"}));
}

TEST_F(RoutineTest, AwaitingARoutineResumesWhenItEndsOrIsStopped) {
  Host* h = MakeHost("H");
  h->StartCoroutine(WaitsFor(RoutineHandle(), "null"));  // nothing to wait for
  RoutineHandle done = h->StartCoroutine(FramesThenEnd(0));
  h->StartCoroutine(WaitsFor(done, "finished"));
  RoutineHandle sleeper = h->StartCoroutine(Sleeps(100, token));
  h->StartCoroutine(WaitsFor(sleeper, "joined stopped"));
  // Ends while frame 2 is resuming routines, and its waiter goes on in that same frame, so both
  // lines carry @2.
  RoutineHandle twoFrames = h->StartCoroutine(FramesThenEnd(2));
  h->StartCoroutine(WaitsFor(twoFrames, "joined finished"));
  Step(1);
  h->StopCoroutine(sleeper);  // between frames: the waiter goes on in the next routine phase
  // A routine stopped from outside while it waits loses its frame at once, unlike one that stops
  // itself and runs on to its next wait.
  EXPECT_EQ(token.use_count(), 1);
  Step(2);
  EXPECT_EQ(trace(), (Lines{"null@0", "target done@0", "finished@0", "joined stopped@2", "target done@2",
                            "joined finished@2"}));
  EXPECT_EQ(scheduler().runningCount(), 0u);
}

TEST_F(RoutineTest, NeverStartedRoutinesFreeTheirFrames) {
  {
    // Calling the coroutine copies the token into a new frame but runs none of the body, so the
    // count is 2 while the trace stays empty. The Routine object owns that frame until it is
    // started.
    Routine r = EveryFrame("never", token);
    EXPECT_EQ(token.use_count(), 2);
  }
  EXPECT_EQ(token.use_count(), 1);
  Routine a = EveryFrame("x", token);
  // Assignment frees the frame of "x" before "y" is kept; if it leaked, the count would be 3.
  a = EveryFrame("y", token);
  EXPECT_EQ(token.use_count(), 2);
  a = Routine();
  EXPECT_EQ(token.use_count(), 1);
  // A component of a detached tree is not active: the start is refused.
  GameObject* detached = scene.CreateGameObject("D", nullptr, false);
  auto* h = detached->AddComponent<Host>();
  EXPECT_TRUE(h->StartCoroutine(EveryFrame("z", token)).isNull());
  EXPECT_EQ(token.use_count(), 1);
  EXPECT_TRUE(trace().empty());
}

TEST_F(RoutineTest, HandlesAreGenerationCheckedAndOutliveTheirScene) {
  Host* h = MakeHost("H");
  Host* other = MakeHost("O");
  RoutineHandle old = h->StartCoroutine(FramesThenEnd(0));
  RoutineHandle copy = old;
  EXPECT_FALSE(copy.isRunning());
  RoutineHandle fresh = h->StartCoroutine(EveryFrame("F", token));  // reuses the ended routine's record
  EXPECT_NE(old, fresh);
  // The old handle points at the record that now serves the fresh routine. Only the generation
  // tells them apart, and without that check this call would stop the wrong routine.
  h->StopCoroutine(old);
  other->StopCoroutine(fresh);  // not its routine: ignored
  EXPECT_TRUE(fresh.isRunning());
  h->StopCoroutine(fresh);
  EXPECT_FALSE(fresh.isRunning());

  RoutineHandle outlived;
  Token t2 = std::make_shared<int>(0);
  {
    Scene s("Other");
    auto* host = s.CreateGameObject("H")->AddComponent<Host>();
    // Sleeps for 10 seconds while the scene advances only 0.1, so the routine is still waiting
    // when the scene is destroyed at the end of the block.
    outlived = host->StartCoroutine(Sleeps(10, t2));
    s.Frame(0.1f);
    EXPECT_TRUE(outlived.isRunning());
  }
  EXPECT_FALSE(outlived.isRunning());
  EXPECT_EQ(t2.use_count(), 1);
  h->StopCoroutine(outlived);  // harmless
}

namespace {
Routine Throws([[maybe_unused]] Token token) {
  // Puts the throw inside a later step rather than inside StartCoroutine, so the scheduler's
  // resume has to catch it.
  co_await NextFrame();
  throw std::runtime_error("boom");
}
}  // namespace

TEST_F(RoutineTest, ARoutineThatThrowsIsLoggedAndEnds) {
  std::vector<std::string> errors;
  int listener = Log::AddListener([&](LogLevel level, const std::string& line) {
    if (level == LogLevel::Error) errors.push_back(line);
  });
  Host* h = MakeHost("H");
  RoutineHandle r = h->StartCoroutine(Throws(token));
  h->StartCoroutine(WaitsFor(r, "joined"));
  Step(2);
  // The listener writes to a local vector, so it is removed before the assertions: a failing
  // ASSERT returns from the test at once and would leave it registered with a dangling reference.
  Log::RemoveListener(listener);
  EXPECT_FALSE(r.isRunning());
  EXPECT_EQ(token.use_count(), 1);
  // An exception wakes the waiter in the same frame, just as a normal end does.
  EXPECT_EQ(trace(), (Lines{"joined@1"}));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("boom"), std::string::npos);
}

