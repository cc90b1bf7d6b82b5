#include "app/HeadlessRunner.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "app/ProgressReport.h"
#include "core/CurrentGame.h"
#include "core/GameManager.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneFile.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/SqliteStore.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;

void PrintProgress(double t, const RunStats& stats) {
  std::printf("t=%5.0fs  money=%d  minutes=%d  constructions=%d  cars=%d\n", t, CurrentGame::money(),
              GameManager::SessionMinutes(), GameManager::TotalConstructionsBought(), stats.carsServed());
  // Flushed so that each line shows at once even when stdout is a pipe or a file.
  std::fflush(stdout);
}
}  // namespace

// A damaged save may hold any bytes in a key or a text value; those that are not UTF-8 are shown escaped.
void DumpStoreJson() {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (auto& e : Store::Get().Entries()) {
    nlohmann::ordered_json v;
    v["kind"] = KeyValueStore::KindName(e.kind);
    std::visit(
        [&](auto&& x) {
          using X = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<X, float>)
            v["value"] = std::stod(fmt::format("{}", x));  // the float's shortest form, not its double expansion
          else if constexpr (std::is_same_v<X, std::string>)
            v["value"] = EscapeInvalidUtf8(x);
          else
            v["value"] = x;
        },
        e.value);
    out[EscapeInvalidUtf8(e.key)] = v;
  }
  std::printf("%s\n", out.dump(2).c_str());
}

void PrintStoreStats() {
  auto* sqlite = dynamic_cast<SqliteStore*>(&Store::Get());
  if (!sqlite) return;
  SqliteStore::Stats st = sqlite->stats();
  constexpr double kMB = 1e6;
  // The process's own count of bytes handed to write calls, log and analytics included.
  long long written = -1;
  if (FILE* io = std::fopen("/proc/self/io", "r")) {
    char name[32];
    long long value = 0;
    while (std::fscanf(io, "%31s %lld", name, &value) == 2)
      if (std::string(name) == "wchar:") written = value;
    std::fclose(io);
  }
  // A checkpoint writes each page once however many of its frames it copies: "up to".
  std::printf("store: %llu commits (%llu failed), journal %.2f MB, %llu checkpoints copying up to %.2f MB, %llu "
              "backups (%llu failed); the process wrote %.2f MB\n",
              static_cast<unsigned long long>(st.commits), static_cast<unsigned long long>(st.failedCommits),
              st.journalBytes / kMB, static_cast<unsigned long long>(st.checkpoints), st.checkpointedBytes / kMB,
              static_cast<unsigned long long>(st.backups), static_cast<unsigned long long>(st.failedBackups),
              written / kMB);
  std::fflush(stdout);
}

void DumpSceneJson(const Scene& scene) { std::printf("%s\n", DumpScene(scene).dump(2).c_str()); }

int RunHeadless(const Options& options, double progressEvery) {
  GameSession session(options);
  if (!session.Start()) return 1;
  session.timeAway().RunOnConsole(session);  // before the first frame, with a line on the console
  double seconds = options.seconds.value_or(60.0);
  long frames = std::lround(seconds / kFrame);
  // The bot's run reports its progress: that is what it is watched for.
  if (options.autoplay && progressEvery <= 0) progressEvery = 10;
  double nextProgress = progressEvery;
  AutoplayBot bot(options.botVideos);
  RunStats stats;
  std::unique_ptr<ProgressReport> report;
  if (!options.report.empty()) report = std::make_unique<ProgressReport>(options.report);
  auto wallStart = std::chrono::steady_clock::now();
  double t = 0;
  for (long i = 1; i <= frames && session.running(); ++i) {
    if (options.autoplay) bot.Frame(kFrame);
    session.Frame(kFrame);
    t = i * static_cast<double>(kFrame);
    std::vector<RunStats::Built> built = stats.Frame(t);
    if (report) report->Frame(t, stats, built);
    if (progressEvery > 0 && t + 1e-9 >= nextProgress) {
      PrintProgress(t, stats);
      nextProgress += progressEvery;
    }
    if (options.realtime) {
      auto due = wallStart + std::chrono::duration<double>(t);
      std::this_thread::sleep_until(due);
    }
  }
  bool reported = !report || report->Finish(t, stats);
  if (options.dumpScene && session.scene()) DumpSceneJson(*session.scene());
  session.Quit();
  if (options.dumpStore) DumpStoreJson();
  if (options.storeStats) PrintStoreStats();
  if (!reported) return 1;
  return session.unsavedAtQuit().empty() ? 0 : GameSession::kUnsavedExitStatus;
}
