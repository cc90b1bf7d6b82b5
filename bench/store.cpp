// Store costs: a durable write outside a frame (WAL, synchronous=NORMAL, one committed transaction each) on a file
// database, a frame's commit of many writes (one transaction), and a read from the store's in-memory copy, all
// through Store::Get() as game code calls them.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/DataDir.h"
#include "platform/store/SqliteStore.h"

namespace {

// A save database in a fresh directory under /tmp, with a few hundred keys like a game in progress.
class BenchStore {
 public:
  BenchStore() {
    char tmpl[] = "/tmp/crudeworks-bench-XXXXXX";
    mDir = mkdtemp(tmpl) ? tmpl : "/tmp";
    Store::Set(std::make_unique<SqliteStore>(SavePath(mDir)));
    for (int i = 0; i < 300; ++i) Store::Get().SetInt("Factory_Building" + std::to_string(i) + "_upgrade_level", i);
    Store::Get().SetInt("money", 400);
  }
  ~BenchStore() {
    Store::Set(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(mDir, ec);
  }
  BenchStore(const BenchStore&) = delete;
  BenchStore& operator=(const BenchStore&) = delete;

 private:
  std::string mDir;
};

// Times each write on its own as well, so the rare checkpoint shows in p99/max instead of hiding in the mean.
template <class Write>
void TimedWrites(benchmark::State& state, Write write) {
  BenchStore bench;
  std::vector<double> us;
  us.reserve(1 << 20);
  int v = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    write(++v);
    auto t1 = std::chrono::steady_clock::now();
    if (us.size() < us.capacity()) us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  if (Store::Get().lastWriteFailed()) state.SkipWithError("a write failed");
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  state.counters["p50_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[us.size() * 99 / 100];
  state.counters["max_us"] = us.back();
}

void BM_DurableSetInt(benchmark::State& state) {
  TimedWrites(state, [](int v) { Store::Get().SetInt("money", v); });
}
BENCHMARK(BM_DurableSetInt)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A container's contents record, written on every item moved.
void BM_DurableSetStringRecord(benchmark::State& state) {
  // Contents that change with every write: SQLite skips rewriting a row whose bytes stay the same.
  auto record = [](int v) {
    std::string r = "{\"productItems\":[\"Barrel\"";
    for (int i = 0; i < v % 12; ++i) r += ",\"Barrel\"";
    return r + "]}";
  };
  TimedWrites(state, [&](int v) { Store::Get().SetString("Factory_Building3_Pallet" + std::to_string(v % 8), record(v)); });
}
BENCHMARK(BM_DurableSetStringRecord)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One frame's writes and their commit at the end of the frame: range(0) writes spread over range(1) keys (a busy
// frame writes the same few keys again and again: money, a zone's amount, a pile's total, container records).
void BM_FrameCommit(benchmark::State& state) {
  const int writes = static_cast<int>(state.range(0));
  const int keys = static_cast<int>(state.range(1));
  TimedWrites(state, [&](int v) {
    KeyValueStore& s = Store::Get();
    s.BeginBatch();
    for (int i = 0; i < writes; ++i)
      s.SetInt("Factory_Building" + std::to_string(i % keys) + "_upgrade_level", v + i);
    s.EndBatch();
  });
  state.counters["writes_per_frame"] = writes;
}
BENCHMARK(BM_FrameCommit)
    ->Args({1, 1})
    ->Args({10, 10})
    ->Args({100, 10})
    ->Args({100, 100})
    ->Args({1000, 300})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_GetInt(benchmark::State& state) {
  BenchStore bench;
  for (auto _ : state) benchmark::DoNotOptimize(Store::Get().GetInt("money", 400));
}
BENCHMARK(BM_GetInt)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A building-path key is longer than the small-string buffer: the call builds a heap string, as game code does.
void BM_GetIntLongKey(benchmark::State& state) {
  BenchStore bench;
  for (auto _ : state) benchmark::DoNotOptimize(Store::Get().GetInt("Factory_Building150_upgrade_level", 0));
}
BENCHMARK(BM_GetIntLongKey)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
