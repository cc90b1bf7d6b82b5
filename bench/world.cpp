// The real level under growing load: µs per simulated frame while the level runs, and the start-up of a save
// holding that load (loading the level and restoring the save, up to the first frame).
//
// Load k (1, 4, 16): 44·k barrels stacked in the player's hands, restored from the save and carried (and
// swaying) as the player walks, on a save where the bot, given ample money, built what it can. The bench's copy
// of the content raises the hands' capacity to the stack so that the whole stack is restored. In the frame
// benchmark the barrel crew also has 2·k workers fetching and carrying barrels. Later systems (cars, rigs) add
// their carriers to this load.
//
// Goal: from 1× to 16× both figures grow at most 16-fold, and the 16× (704-product) save starts in under 50 ms.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "framework/base/products/ProductContainerBase.h"
#include "framework/main/actors/ActorManager.h"
#include "platform/input/Input.h"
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
  std::string FreshSave(int products, float x = 0, float z = 0, bool place = false) {
    std::string dir = root_ + "/run";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    fs::copy_file(root_ + "/built/save.db", dir + "/save.db");
    Store::Set(std::make_unique<SqliteStore>(SavePath(dir)));
    std::string items;
    for (int i = 0; i < products; ++i) items += std::string(i ? "," : "") + "\"EmptyBarrel\"";
    Store::Get().SetString("Player", "{\"productItems\":[" + items + "]}");
    if (place) Store::Get().SetString("PlayerPosition", fmt::format("{{\"x\":{0},\"y\":0,\"z\":{1}}}", x, z));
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

// 60 game seconds of the level running (cars at the pumps, machines, crews) while the player walks a circle with
// the stack in its hands (it sways) and the barrel crew's 2·k workers fetch and carry barrels; the time is per
// frame. The player walks by the joystick, as a player does, where no zone takes its barrels, so the load stays
// what it is (the bot would drop or throw the stack away). The circle's centre and the stick's turn rate are
// the bench's own choice: an open stretch of ground beside the garage.
constexpr float kCircleX = -14, kCircleZ = -96;
constexpr float kTurnsPerSecond = 1.0f / 8;

// One frame of the walk at game time `t`, which moves on by the frame.
void CircleFrame(GameSession& s, double& t) {
  float a = static_cast<float>(2 * 3.14159265358979 * kTurnsPerSecond * t);
  Input::SetJoystick({std::cos(a), std::sin(a)});
  s.Frame(kFrame);
  t += kFrame;
}

void WalkCircle(GameSession& s, double seconds, double& t) {
  for (long i = 0; i < static_cast<long>(seconds / kFrame); ++i) CircleFrame(s, t);
}

void BM_WorldFrame(benchmark::State& state) {
  World& w = World::Get();
  int products = Products(state);
  Resources::SetContentRoot(w.Content(products));
  GameSession s(SessionOptions(w.FreshSave(products, kCircleX, kCircleZ, true)));
  s.Start();
  double t = 0;
  WalkCircle(s, 5, t);  // the level's load cascade builds what the save holds
  GameObject* crew = s.scene()->Find("OilShop/BarrelCrew");
  auto* manager = crew ? crew->GetComponent<Velmor::Engines::Dravik::Main::ActorManager>() : nullptr;
  if (!manager) {
    state.SkipWithError("the level has no barrel crew");
    return;
  }
  const int workers = 2 * static_cast<int>(state.range(0));
  manager->ChangeActorCount(workers);
  WalkCircle(s, 10, t);  // the workers come out and start their rounds
  for (auto _ : state) CircleFrame(s, t);
  Input::SetJoystick({0, 0});
  GameObject* player = s.scene()->Find("Player");
  auto* hands = player ? player->GetComponent<Velmor::Engines::Dravik::Base::ProductContainerBase>() : nullptr;
  const int carried = hands ? hands->productCount() : -1;
  // The top of a tall swaying stack can brush a zone now and then; the load must stay what the figure says.
  if (carried < products * 95 / 100) {
    Log::Error("bench_world: {0} of {1} barrels still carried", carried, products);
    state.SkipWithError("the player no longer carries the stack");
  }
  s.Quit();
  Store::Set(nullptr);
  Resources::SetContentRoot("");
  state.counters["products"] = products;
  state.counters["workers"] = workers;
  state.counters["carried_at_end"] = carried;
}
BENCHMARK(BM_WorldFrame)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond)->Iterations(3600);

}  // namespace
