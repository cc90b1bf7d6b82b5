// A reload of the real level on a real save: what the plane's restart and the scene transition cost between
// two frames (unloading the old level, building the file again, the first frame with every Start).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/GameSession.h"
#include "platform/log/Log.h"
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
}  // namespace
