// Cost of resuming routines: a frame's time divided by the routines it resumed.
//   bench_routines --benchmark_counters_tabular=true
// per_resume is in seconds (e.g. 25n = 25 ns); it includes the scene's own frame overhead (one object).
#include <benchmark/benchmark.h>

#include "platform/routine/Routine.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace {
long gResumes = 0;
constexpr float kFrame = 1.0f / 60;

class Host : public Behaviour {};

Routine TimeLoop(float offset, float every) {
  co_await WaitForSeconds(offset);
  for (;;) {
    ++gResumes;
    co_await WaitForSeconds(every);
  }
}

Routine FrameLoop() {
  for (;;) {
    co_await NextFrame();
    ++gResumes;
  }
}

Routine ConditionLoop(const int* tick, int period) {
  for (;;) {
    int start = *tick;
    co_await WaitUntil([tick, start, period] { return *tick - start >= period; });
    ++gResumes;
  }
}

struct World {
  Scene scene;
  Host* host;
  World() {
    Time::Reset();
    host = scene.CreateGameObject("Host")->AddComponent<Host>();
  }
  // Runs frames until the waits are spread as they will stay, then clears the count.
  void Settle() {
    for (int i = 0; i < 120; ++i) scene.Frame(kFrame);
    gResumes = 0;
  }
};

void Report(benchmark::State& state) {
  state.counters["resumes_per_frame"] = static_cast<double>(gResumes) / static_cast<double>(state.iterations());
  state.counters["per_resume"] = benchmark::Counter(static_cast<double>(gResumes),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// N routines each looping `co_await WaitForSeconds(0.05)`, started on three different frames so that about a
// third of them wake every frame.
void BM_TimeWaitsSameLength(benchmark::State& state) {
  World w;
  for (int i = 0; i < state.range(0); ++i) w.host->StartCoroutine(TimeLoop(static_cast<float>(i % 3) * kFrame, 0.05f));
  w.Settle();
  for (auto _ : state) w.scene.Frame(kFrame);
  Report(state);
}
BENCHMARK(BM_TimeWaitsSameLength)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Waits of five lengths (0.05 to 1 s) interleaved: the due waits come off the heap out of begin order.
void BM_TimeWaitsMixedLengths(benchmark::State& state) {
  World w;
  const float lengths[] = {0.05f, 0.1f, 0.25f, 0.5f, 1.0f};
  for (int i = 0; i < state.range(0); ++i)
    w.host->StartCoroutine(TimeLoop(static_cast<float>(i % 7) * kFrame, lengths[i % 5]));
  w.Settle();
  for (auto _ : state) w.scene.Frame(kFrame);
  Report(state);
}
BENCHMARK(BM_TimeWaitsMixedLengths)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_NextFrame(benchmark::State& state) {
  World w;
  for (int i = 0; i < state.range(0); ++i) w.host->StartCoroutine(FrameLoop());
  w.Settle();
  for (auto _ : state) w.scene.Frame(kFrame);
  Report(state);
}
BENCHMARK(BM_NextFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Condition waits are checked every frame: here each is true every fourth frame.
void BM_ConditionWaits(benchmark::State& state) {
  World w;
  int tick = 0;
  for (int i = 0; i < state.range(0); ++i) w.host->StartCoroutine(ConditionLoop(&tick, 4));
  w.Settle();
  for (auto _ : state) {
    ++tick;
    w.scene.Frame(kFrame);
  }
  Report(state);
}
BENCHMARK(BM_ConditionWaits)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Starting a routine that waits once, and ending it (frame allocation included).
void BM_StartAndStop(benchmark::State& state) {
  World w;
  for (auto _ : state) {
    RoutineHandle h = w.host->StartCoroutine(TimeLoop(1.0f, 1.0f));
    w.host->StopCoroutine(h);
  }
}
BENCHMARK(BM_StartAndStop);
}  // namespace
