// A permanent container restoring a stored list of N items (the level's "EmptyBarrel" kind) into a layout that
// holds N, and the same list into a layout of 10 (the clamp). The store is in memory, so the figure is the
// container's own cost: pulling, laying out once and, for the clamp, writing the list back once.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "framework/main/products/CarryProductSequencer.h"
#include "framework/main/products/ProductContainer.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/MemoryStore.h"
#include "platform/time/Time.h"

namespace {

using Velmor::Engines::Dravik::Main::CarryProductSequencer;
using Velmor::Engines::Dravik::Main::ProductContainer;

std::string StoredList(int n) {
  std::string s = R"({"productItems":[)";
  for (int i = 0; i < n; ++i) s += i ? R"(,"EmptyBarrel")" : R"("EmptyBarrel")";
  return s + "]}";
}

void Restore(benchmark::State& state, int capacity) {
  Log::SetConsoleLevel(LogLevel::Error);
  const int items = static_cast<int>(state.range(0));
  const std::string list = StoredList(items);
  for (auto _ : state) {
    state.PauseTiming();
    Time::Reset();
    Store::Set(std::make_unique<MemoryStore>());
    auto scene = std::make_unique<Scene>("bench");
    Scene::setCurrent(scene.get());
    GameObject* g = scene->CreateGameObject("Shelf", nullptr);
    g->AddComponent<CarryProductSequencer>()->capactiy = capacity > 0 ? capacity : items;
    auto* c = g->AddComponent<ProductContainer>();
    c->isPermanent = true;
    Store::Get().SetString("Shelf", list);
    state.ResumeTiming();
    c->Load();
    benchmark::DoNotOptimize(c->productCount());
    state.PauseTiming();
    scene.reset();
    Scene::setCurrent(nullptr);
    Store::Set(nullptr);
    state.ResumeTiming();
  }
  state.SetComplexityN(items);
  state.counters["items"] = static_cast<double>(items);
}

void BM_ContainerRestoreAll(benchmark::State& state) { Restore(state, 0); }
void BM_ContainerRestoreClampedTo10(benchmark::State& state) { Restore(state, 10); }

}  // namespace

BENCHMARK(BM_ContainerRestoreAll)->Arg(100)->Arg(400)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_ContainerRestoreClampedTo10)->Arg(400)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
