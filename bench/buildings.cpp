// The load cascade of a save in which every constructor of the level is built: the real level on a real save
// database, started as the game starts it. Measured from the first frame until the last constructor is built
// again (the level file's own load is reported beside it, not inside it), with the frames it took.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "BenchSave.h"
#include "app/GameSession.h"
#include "framework/base/buildings/ConstructorBase.h"
#include "framework/main/buildings/MoneyInteractor.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/store/KeyValueStore.h"

namespace {

using Velmor::Engines::Dravik::Base::ConstructorBase;
using Velmor::Engines::Dravik::Main::MoneyInteractor;
using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60;
constexpr int kMaxFrames = 600;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

bool AllBuilt(Scene& scene, size_t& count) {
  auto all = scene.FindObjectsOfType<ConstructorBase>(true);
  count = all.size();
  for (ConstructorBase* c : all)
    if (!c->isBuilt()) return false;
  return !all.empty();
}

// A first start pays every pay zone as it appears (upgrade pads show once their machine stands) until every
// constructor of the level is built; the save then holds what a player who bought everything has.
BenchSave FullSave() {
  return BenchSave("buildings", [](GameSession& first) {
    size_t count = 0;
    for (int n = 0; n < kMaxFrames && !AllBuilt(*first.scene(), count); ++n) {
      for (MoneyInteractor* z : first.scene()->FindObjectsOfType<MoneyInteractor>(true))
        if (!z->isPendingDestroy() && z->requiredMoney() > 0) z->setRequiredMoney(0);
      first.Frame(kFrame);
    }
    if (!AllBuilt(*first.scene(), count)) Log::Error("bench_buildings: the set-up did not build every constructor");
  });
}

void BM_LoadCascadeOfAFullyBuiltSave(benchmark::State& state) {
  BenchSave save = FullSave();
  double frames = 0, levelMs = 0, constructors = 0;
  for (auto _ : state) {
    GameSession session(save.options());
    auto t0 = Clock::now();
    session.Start();
    auto t1 = Clock::now();
    int n = 0;
    size_t count = 0;
    while (n < kMaxFrames && !AllBuilt(*session.scene(), count)) {
      session.Frame(kFrame);
      ++n;
    }
    auto t2 = Clock::now();
    if (n == kMaxFrames) {
      for (ConstructorBase* c : session.scene()->FindObjectsOfType<ConstructorBase>(true))
        if (!c->isBuilt()) Log::Error("bench_buildings: {0} is not built", c->gameObject()->path());
      state.SkipWithError("the saved world was not rebuilt within 600 frames");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    frames = n;
    levelMs += Ms(t1 - t0);
    constructors = static_cast<double>(count);
    session.Quit();
  }
  state.counters["frames"] = frames;
  state.counters["constructors"] = constructors;
  state.counters["level_load_ms"] = benchmark::Counter(levelMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoadCascadeOfAFullyBuiltSave)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
