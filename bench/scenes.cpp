// A reload of the real level on a real save: what the plane's restart and the scene transition cost between
// two frames (unloading the old level, building the file again, the first frame with every Start). And loading a
// level of N empty objects, which must grow linearly with N (the loader once searched and erased per object).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/GameSession.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneManager.h"

namespace {
constexpr float kFrame = 1.0f / 60;

void BM_ReloadLevel(benchmark::State& state) {
  char tmpl[] = "/tmp/crudeworks-bench-scenes-XXXXXX";
  std::string dir = mkdtemp(tmpl) ? tmpl : "/tmp/crudeworks-bench-scenes";
  Log::SetConsoleLevel(LogLevel::Warning);
  Options o;
  o.headless = true;
  o.dataDir = dir;
  o.reset = true;
  {
    GameSession session(o);
    session.Start();
    session.Frame(kFrame);
    for (auto _ : state) {
      SceneManager::Reload();
      session.Frame(kFrame);  // the load at the end of this frame
      session.Frame(kFrame);  // the new level's Start
    }
    session.Quit();
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_ReloadLevel)->Unit(benchmark::kMillisecond);

// Parsing and building {"objects": [{"name": "Object_0"}, ...]} into a fresh scene, up to its roots being
// attached and awake; the scene's teardown is not timed.
void BM_LoadObjects(benchmark::State& state) {
  Log::SetConsoleLevel(LogLevel::Warning);
  const int n = static_cast<int>(state.range(0));
  std::string text = "{\"objects\": [";
  for (int i = 0; i < n; ++i) text += (i ? ", {\"name\": \"Object_" : "{\"name\": \"Object_") + std::to_string(i) + "\"}";
  text += "]}";
  for (auto _ : state) {
    auto scene = std::make_unique<Scene>("bench");
    Scene::setCurrent(scene.get());
    if (!LoadSceneText(*scene, text, "objects.scene.json")) state.SkipWithError("the scene did not load");
    benchmark::DoNotOptimize(scene->roots().size());
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
  state.counters["objects"] = n;
}
BENCHMARK(BM_LoadObjects)->Arg(100'000)->Arg(300'000)->Iterations(3)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}  // namespace
