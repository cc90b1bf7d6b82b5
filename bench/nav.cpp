// Navigation costs: building the level-sized mesh, and one crowd update with 30 walking agents.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/log/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace {

// A 120 × 200 floor with 60 boxes of a few sizes and turns spread over it (a 6 × 10 grid, jittered).
NavMeshBuildInput LevelSizedInput() {
  NavMeshBuildInput in;
  Mat4 identity = Mat4::TRS(Vec3::zero(), Quat::identity(), Vec3::one());
  in.AddFloor(identity, {0, 0, 0}, {120, 200}, 0);
  for (int i = 0; i < 60; ++i) {
    int gx = i % 6, gz = i / 6;
    float x = -50 + gx * 20 + static_cast<float>((i * 7) % 5) - 2;
    float z = -90 + gz * 20 + static_cast<float>((i * 11) % 5) - 2;
    Vec3 size{2.0f + static_cast<float>(i % 4), 2, 1.5f + static_cast<float>(i % 3)};
    in.AddBox(identity, {x, 1, z}, size, static_cast<float>((i * 37) % 90));
  }
  return in;
}

void BM_NavMeshBuild_120x200_60Obstacles(benchmark::State& state) {
  NavMeshBuildInput in = LevelSizedInput();
  int polygons = 0;
  for (auto _ : state) {
    auto mesh = NavMeshBuilder::Build(in);  // not cached: every round builds
    if (!mesh) state.SkipWithError("build failed");
    else polygons = mesh->polygonCount();
    benchmark::DoNotOptimize(mesh);
  }
  state.counters["polygons"] = polygons;
}
BENCHMARK(BM_NavMeshBuild_120x200_60Obstacles)->Unit(benchmark::kMillisecond);

// One frame of a scene with 30 agents that keep walking between points of a 60 × 60 floor with
// obstacles; nearly all of the frame is the navigation phase.
void BM_CrowdUpdate_30Agents(benchmark::State& state) {
  Log::SetConsoleLevel(LogLevel::Warning);
  Time::Reset();
  Scene scene("Bench");
  GameObject* ground = scene.CreateGameObject("Ground");
  auto* surface = ground->AddComponent<NavMeshSurface>();
  NavMeshFloor floor;
  floor.size = {60, 60};
  surface->floors.push_back(floor);
  for (int i = 0; i < 12; ++i) {
    NavMeshBox b;
    b.center = {-22.5f + 9.0f * static_cast<float>(i % 6), 1, i < 6 ? -8.0f : 8.0f};
    b.size = {3, 2, 3};
    b.yaw = static_cast<float>(i * 15);
    surface->obstacles.push_back(b);
  }
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 30; ++i) {
    GameObject* g = scene.CreateGameObject("Walker");
    g->transform()->setPosition({-25.0f + static_cast<float>(i % 10) * 5.5f, 0, -25.0f + static_cast<float>(i / 10) * 2.5f});
    agents.push_back(g->AddComponent<NavMeshAgent>());
  }
  scene.Frame(1.0f / 60);
  unsigned seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<float>((seed >> 8) % 5000) / 5000.0f * 50.0f - 25.0f;
  };
  for (NavMeshAgent* a : agents) a->SetDestination({next(), 0, next()});
  scene.Frame(1.0f / 60);
  for (auto _ : state) {
    for (NavMeshAgent* a : agents)
      if (!a->pathPending() && a->remainingDistance() < 1.0f) a->SetDestination({next(), 0, next()});
    scene.Frame(1.0f / 60);
  }
  int moving = 0;
  for (NavMeshAgent* a : agents)
    if (a->velocity().magnitude() > 0.5f) ++moving;
  state.counters["movingAtEnd"] = moving;
  state.counters["agents"] = scene.system<NavigationSystem>().activeAgentCount();
}
BENCHMARK(BM_CrowdUpdate_30Agents)->Unit(benchmark::kMicrosecond);

}  // namespace
