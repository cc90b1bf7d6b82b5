// Where in the frame each kind of wait resumes, and how time waits count.
#include <cmath>

#include "RoutineTestSupport.h"

using namespace routine_test;
using Lines = std::vector<std::string>;

namespace {
// The test learns of the resume only through done, which must stay valid for as long as the
// routine can be resumed.
Routine TimeWait(float seconds, bool realtime, bool* done) {
  if (realtime) {
    co_await WaitForSecondsRealtime(seconds);
  } else {
    co_await WaitForSeconds(seconds);
  }
  *done = true;
}

struct TimeCase {
  const char* what;
  bool realtime;
  float seconds, timeScale, dt;
  int frames;  // frames until it resumes; -1: not within 100 frames
};
}  // namespace

TEST(RoutineTimeWaits, ResumeOnTheFrameTheirTimeIsReachedWithinTolerance) {
  // Scaled waits gain dt * timeScale per frame, real-time waits gain dt. At scale 0.5 with 0.1 s
  // frames, 0.25 s takes five scaled frames of 0.05 s but three real-time ones: 0.2 s falls short,
  // 0.3 s reaches it.
  const TimeCase cases[] = {
      {"ten 0.1 s frames make 1 s", false, 1.0f, 1.0f, 0.1f, 10},
      {"three 0.1 s frames make 0.3 s (float sums fall short by 1e-8)", false, 0.3f, 1.0f, 0.1f, 3},
      {"thirty 1/60 s frames make 0.5 s", false, 0.5f, 1.0f, 1.0f / 60, 30},
      {"0.05 s at 60 fps", false, 0.05f, 1.0f, 1.0f / 60, 3},
      {"scaled 1 s at time scale 0.5", false, 1.0f, 0.5f, 0.1f, 20},
      {"realtime 1 s at time scale 0.5", true, 1.0f, 0.5f, 0.1f, 10},
      {"scaled 0.25 s at time scale 0.5", false, 0.25f, 0.5f, 0.1f, 5},
      {"realtime 0.25 s at time scale 0.5", true, 0.25f, 0.5f, 0.1f, 3},
      {"scaled time frozen at time scale 0", false, 0.1f, 0.0f, 0.1f, -1},
      {"realtime runs at time scale 0", true, 1.0f, 0.0f, 0.1f, 10},
      {"zero wait begun between frames: the next frame", false, 0.0f, 1.0f, 0.1f, 1},
      {"20 s in 1 s frames (a long wait)", false, 20.0f, 1.0f, 1.0f, 20},
      {"30 s passed in one 100 s frame", false, 30.0f, 1.0f, 100.0f, 1},
      {"an endless scaled wait", false, INFINITY, 1.0f, 100.0f, -1},
      {"an endless real-time wait", true, INFINITY, 1.0f, 100.0f, -1},
      {"a wait far beyond any clock", false, 1e30f, 1.0f, 100.0f, -1},
      {"a NaN wait: the next frame", false, NAN, 1.0f, 0.1f, 1},
  };
  for (const TimeCase& c : cases) {
    SCOPED_TRACE(c.what);
    Time::Reset();
    Time::setTimeScale(c.timeScale);
    Scene scene;
    auto* host = scene.CreateGameObject("H")->AddComponent<Host>();
    scene.Frame(c.dt);  // the routine starts between frames, mid-run
    bool done = false;
    host->StartCoroutine(TimeWait(c.seconds, c.realtime, &done));
    // Counts frames after the start, so a zero or NaN wait must give 1; a routine that finished
    // inside StartCoroutine would leave 0 and fail.
    int frames = 0;
    // The cap ends the loop for waits that never come due; done stays false and the result becomes
    // -1.
    while (!done && frames < 100) {
      scene.Frame(c.dt);
      ++frames;
    }
    EXPECT_EQ(done ? frames : -1, c.frames);
  }
  Time::Reset();
}

namespace {
// Here target matters only to kind 0 and flag only to kind 2. The id is taken by value, so it can
// still be read after the wait.
Routine Tagged(std::string id, int kind, RoutineHandle target, bool* flag) {
  switch (kind) {
    case 0: co_await target; break;
    case 1: co_await WaitForSeconds(0.1f); break;
    case 2: co_await WaitUntil([flag] { return *flag; }); break;
    case 3: co_await NextFrame(); break;
    case 4: co_await WaitForSecondsRealtime(0.05f); break;
    case 5: co_await WaitForSeconds(0.01f); break;
  }
  Note(F(id));
}
Routine Sleeps() { co_await WaitForSeconds(100); }
}  // namespace

TEST_F(RoutineTest, DueWaitsOfEveryKindResumeAfterUpdateInTheOrderTheyBegan) {
  Host* h = MakeHost("H");
  h->verbose = true;
  bool flag = false;
  // Update runs before the routines resume, so the "until" condition first holds in frame 1, when
  // the others come due.
  h->onUpdate = [&flag](Host&) { flag = true; };
  RoutineHandle sleeper = h->StartCoroutine(Sleeps());
  // Begun in this order; all due in frame 1, the last one earliest of all.
  const char* ids[] = {"awaits stopped", "0.1 s", "until", "next frame", "realtime 0.05 s", "0.01 s"};
  for (int kind = 0; kind < 6; ++kind) h->StartCoroutine(Tagged(ids[kind], kind, sleeper, &flag));
  // Ends the 100 s sleep early. The waiter does not resume on the spot: the trace has it after
  // Update in frame 1, not in frame 0.
  h->StopCoroutine(sleeper);
  // One 0.1 s frame reaches all three time waits. Sorted by wake time, 0.01 s would lead them; it
  // comes last because it was begun last.
  Step(1, 0.1f);
  EXPECT_EQ(trace(), (Lines{"H.Update@1", "awaits stopped@1", "0.1 s@1", "until@1", "next frame@1",
                            "realtime 0.05 s@1", "0.01 s@1", "H.LateUpdate@1"}));
}

namespace {
Routine BegunInUpdate() {
  Note(F("begun"));
  co_await NextFrame();
  Note(F("next frame"));
  co_await WaitForEndOfFrame();
  Note(F("end of frame"));
  co_await WaitForEndOfFrame();  // begun at the end of a frame: the end of the next one
  Note(F("next end of frame"));
}
}  // namespace

TEST_F(RoutineTest, NextFrameBegunInUpdateWaitsAFrameAndEndOfFrameFollowsLateUpdate) {
  Host* h = MakeHost("H");
  h->verbose = true;
  Step(1);  // Start
  trace().clear();
  // The routine runs to its first wait inside this call, so "begun" falls within Update. The
  // routine phase still to come in frame 2 must not end that wait.
  h->onUpdate = [](Host& self) { self.StartCoroutine(BegunInUpdate()); };
  Step(3);
  EXPECT_EQ(trace(), (Lines{"H.Update@2", "begun@2", "H.LateUpdate@2",                                //
                            "H.Update@3", "next frame@3", "H.LateUpdate@3", "end of frame@3",         //
                            "H.Update@4", "H.LateUpdate@4", "next end of frame@4"}));
}

namespace {
// The second wait begins during a fixed step and must last until the next one. The text differs
// outside a step, so resuming there fails the trace comparison.
Routine FixedTwice() {
  for (int i = 0; i < 2; ++i) {
    co_await WaitForFixedUpdate();
    Note(F(Time::inFixedTimeStep() ? "fixed routine" : "fixed routine outside the step"));
  }
}
}  // namespace

TEST_F(RoutineTest, WaitForFixedUpdateResumesAfterTheNextStepsFixedUpdate) {
  Host* h = MakeHost("H");
  h->verbose = h->verboseFixed = true;
  // A 0 s frame adds no fixed time, so the 0.01 s frames below count from zero: 0.01 in frame 2,
  // 0.02 and a step in frame 3, and again in frame 5.
  Step(1, 0.0f);  // Start
  trace().clear();
  h->StartCoroutine(FixedTwice());
  Step(4, 0.01f);  // a 0.02 s step every second frame
  EXPECT_EQ(trace(), (Lines{"H.Update@2", "H.LateUpdate@2",                                          //
                            "H.FixedUpdate@3", "fixed routine@3", "H.Update@3", "H.LateUpdate@3",     //
                            "H.Update@4", "H.LateUpdate@4",                                          //
                            "H.FixedUpdate@5", "fixed routine@5", "H.Update@5", "H.LateUpdate@5"}));
}

namespace {
// The lambda copies the pointers, so each call reads the flag's current value and adds to the
// test's own counter.
Routine Until(int* calls, bool* flag) {
  co_await WaitUntil([calls, flag] {
    ++*calls;
    return *flag;
  });
  Note(F("until"));
}
Routine While(int* calls, bool* flag) {
  co_await WaitWhile([calls, flag] {
    ++*calls;
    return *flag;
  });
  Note(F("while"));
}
}  // namespace

TEST_F(RoutineTest, ConditionsAreCheckedAtOnceThenOncePerFrame) {
  Host* h = MakeHost("H");
  int untilCalls = 0, whileCalls = 0;
  bool yes = true, no = false;
  h->StartCoroutine(Until(&untilCalls, &yes));  // already true: no wait
  h->StartCoroutine(While(&whileCalls, &no));   // already false: no wait
  EXPECT_EQ(trace(), (Lines{"until@0", "while@0"}));
  EXPECT_EQ(untilCalls, 1);
  EXPECT_EQ(whileCalls, 1);

  trace().clear();
  bool ready = false, busy = true;
  // Restarted for the second pair: one call at the start plus one in each of two frames gives 3.
  untilCalls = whileCalls = 0;
  h->StartCoroutine(Until(&untilCalls, &ready));
  h->StartCoroutine(While(&whileCalls, &busy));
  Step(2);
  EXPECT_TRUE(trace().empty());
  EXPECT_EQ(untilCalls, 3);
  h->onUpdate = [&](Host&) {  // seen in the same frame's routine phase
    ready = true;
    busy = false;
  };
  // Frame 3 makes the fourth and last call, after Update has flipped the flags. The two further
  // frames show that a finished wait is no longer polled; otherwise the count would reach 6.
  Step(3);
  EXPECT_EQ(trace(), (Lines{"until@3", "while@3"}));
  EXPECT_EQ(untilCalls, 4);
  EXPECT_EQ(whileCalls, 4);
}
