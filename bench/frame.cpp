// The scene's own cost per frame: empty, and with many behaviours whose Update does nothing.
#include <benchmark/benchmark.h>

#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace {
constexpr float kFrame = 1.0f / 60;

class EmptyUpdate : public Behaviour {
 public:
  void Update() override {}
};

void BM_EmptySceneFrame(benchmark::State& state) {
  Time::Reset();
  Scene scene;
  scene.Frame(kFrame);
  for (auto _ : state) scene.Frame(kFrame);
}
BENCHMARK(BM_EmptySceneFrame);

// One behaviour per object, as in the level.
void BM_EmptyUpdates(benchmark::State& state) {
  Time::Reset();
  Scene scene;
  for (int i = 0; i < state.range(0); ++i) scene.CreateGameObject("B")->AddComponent<EmptyUpdate>();
  scene.Frame(kFrame);  // Start
  for (auto _ : state) scene.Frame(kFrame);
  state.counters["per_behaviour"] = benchmark::Counter(static_cast<double>(state.range(0)) *
                                                           static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EmptyUpdates)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
}  // namespace
