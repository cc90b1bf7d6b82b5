// The scene's own cost per frame: empty, and with many behaviours whose Update does nothing.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "platform/tween/Tweens.h"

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

// A stack emptied at once, as a container's DestroyAllProducts does: every item shrinks and is destroyed
// 0.3 s later, all in one frame. The time is for the whole stack; it should grow with the stack, not its square.
// (Release build, a loaded machine: 0.94 / 6.51 / 59.4 ms for 1,000 / 4,000 / 16,000 items while each destroyed
// item left its parent's children by a search and an erase; 0.81 / 3.66 / 16.3 ms with one pass over them.)
void BM_DestroyStackInOneFrame(benchmark::State& state) {
  Time::Reset();
  for (auto _ : state) {
    state.PauseTiming();
    auto owned = std::make_unique<Scene>();
    Scene& scene = *owned;
    Scene::setCurrent(&scene);
    Transform* stack = scene.CreateGameObject("Stack")->transform();
    std::vector<Transform*> items;
    for (int i = 0; i < state.range(0); ++i) {
      Transform* t = scene.CreateGameObject("Item", stack)->transform();
      Tweens::LocalMove(t, Vec3::up() * static_cast<float>(i), 1.0f);
      items.push_back(t);
    }
    scene.Frame(kFrame);
    state.ResumeTiming();
    for (Transform* t : items) {
      Tweens::Kill(t);
      Tweens::Scale(t, Vec3::zero(), 0.3f);
      scene.Destroy(t->gameObject(), 0.3f);
    }
    for (int f = 0; f < 20; ++f) scene.Frame(kFrame);
    state.PauseTiming();
    Scene::setCurrent(nullptr);
    owned.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DestroyStackInOneFrame)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
}  // namespace
