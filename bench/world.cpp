// The real level under growing load: µs per simulated frame while the bot plays, and the start-up of a save
// holding that load (loading the level and restoring the save, up to the first frame).
//
// Load k (1, 4, 16): 44·k barrels stacked in the player's hands, restored from the save and carried (and
// swaying) as the bot walks, on a save where the bot, given ample money, built what it can. The bench's copy
// of the content raises the hands' capacity to the stack so that the whole stack is restored. Later systems
// (workers, cars, rigs) add their carriers to this load.
//
// Goal: from 1× to 16× both figures grow at most 16-fold, and the 16× (704-product) save starts in under 50 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/store/DataDir.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/SqliteStore.h"

namespace fs = std::filesystem;

namespace {
constexpr float kFrame = 1.0f / 60;
constexpr int kProductsPerLoad = 44;

std::string TempDir() {
  char tmpl[] = "/tmp/crudeworks-bench-world-XXXXXX";
  return mkdtemp(tmpl) ? tmpl : "/tmp";
}

void Play(GameSession& s, AutoplayBot& bot, double seconds) {
  for (long i = 0; i < static_cast<long>(seconds / kFrame); ++i) {
    bot.Frame(kFrame);
    s.Frame(kFrame);
  }
}

Options SessionOptions(const std::string& dir) {
  Options o;
  o.headless = true;
  o.dataDir = dir;
  o.seed = 1;
  return o;
}

// Made once per run: the built save, and per load a content copy and a save holding the stack.
class World {
 public:
  static World& Get() {
    static World w;
    return w;
  }
  ~World() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // A data directory holding a copy of the save with `products` barrels in the player's hands.
  std::string FreshSave(int products) {
    std::string dir = root_ + "/run";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    fs::copy_file(root_ + "/built/save.db", dir + "/save.db");
    Store::Set(std::make_unique<SqliteStore>(SavePath(dir)));
    std::string items;
    for (int i = 0; i < products; ++i) items += std::string(i ? "," : "") + "\"EmptyBarrel\"";
    Store::Get().SetString("Player", "{\"productItems\":[" + items + "]}");
    Store::Set(nullptr);
    return dir;
  }

  // The content with the hands' capacity raised to `products`.
  std::string Content(int products) {
    std::string dir = root_ + "/content-" + std::to_string(products);
    if (fs::exists(dir)) return dir;
    fs::copy(original_, dir, fs::copy_options::recursive);
    std::string path = dir + "/templates/Player.json";
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    std::string t = text.str();
    const std::string from = "\"capactiy\": 5";
    if (size_t at = t.find(from); at != std::string::npos)
      t.replace(at, from.size(), "\"capactiy\": " + std::to_string(products));
    else
      Log::Error("bench_world: the hands' capacity was not found in {0}", path);
    std::ofstream(path) << t;
    return dir;
  }

 private:
  World() : root_(TempDir()), original_(Resources::ContentRoot()) {
    Log::SetConsoleLevel(LogLevel::Error);
    // Ample money, then the bot builds what it can in 600 game seconds.
    std::string dir = root_ + "/built";
    fs::create_directories(dir);
    Store::Set(std::make_unique<SqliteStore>(SavePath(dir)));
    Store::Get().SetInt("money", 100000000);
    Store::Set(nullptr);
    GameSession s(SessionOptions(dir));
    s.Start();
    AutoplayBot bot;
    Play(s, bot, 600);
    s.Quit();
    Store::Set(nullptr);
  }
  std::string root_;
  std::string original_;
};

int Products(const benchmark::State& state) { return kProductsPerLoad * static_cast<int>(state.range(0)); }

void BM_WorldStartup(benchmark::State& state) {
  World& w = World::Get();
  int products = Products(state);
  Resources::SetContentRoot(w.Content(products));
  for (auto _ : state) {
    state.PauseTiming();
    std::string dir = w.FreshSave(products);
    state.ResumeTiming();
    GameSession s(SessionOptions(dir));
    s.Start();
    s.Frame(kFrame);
    state.PauseTiming();
    s.Quit();
    Store::Set(nullptr);
    state.ResumeTiming();
  }
  Resources::SetContentRoot("");
  state.counters["products"] = products;
}
BENCHMARK(BM_WorldStartup)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(5);

// 60 game seconds of the bot playing after 5 s of settling in; the time is per frame.
void BM_WorldFrame(benchmark::State& state) {
  World& w = World::Get();
  int products = Products(state);
  Resources::SetContentRoot(w.Content(products));
  GameSession s(SessionOptions(w.FreshSave(products)));
  s.Start();
  AutoplayBot bot;
  Play(s, bot, 5);
  for (auto _ : state) {
    bot.Frame(kFrame);
    s.Frame(kFrame);
  }
  s.Quit();
  Store::Set(nullptr);
  Resources::SetContentRoot("");
  state.counters["products"] = products;
}
BENCHMARK(BM_WorldFrame)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond)->Iterations(3600);

}  // namespace
