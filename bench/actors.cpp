// The barrel crew on the real level, measured per whole frame of the level; the difference between 30 workers
// and none is what the crowd and the actors cost. Two loads: every worker kept in delivery cycles between the
// barrel storage's pick-up zone and the drop shelf (they crowd round the one pick-up point), and every worker
// walking about the shop's ground with two barrels (all walking and carrying, spread out).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchSave.h"
#include "app/GameSession.h"
#include "framework/main/actors/ActorManager.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/store/KeyValueStore.h"

namespace {

using namespace Velmor::Engines::Dravik;
constexpr float kFrame = 1.0f / 60;

// A save in which the barrel storage and the drop shelf are built.
BenchSave ShopSave() {
  return BenchSave("actors", [](GameSession&) {
    Store::Get().SetInt("OilShop_BarrelStorage_interactor_money", 0);
    Store::Get().SetInt("OilShop_DropShelf_interactor_money", 0);
  });
}

// Keeps every worker in a delivery cycle to the shelf, and the shelf from filling up (a full shelf sends the
// crew home).
class Busy {
 public:
  explicit Busy(Scene& scene) {
    GameObject* crew = scene.Find("OilShop/BarrelCrew");
    manager_ = crew ? crew->GetComponent<Main::ActorManager>() : nullptr;
    GameObject* shelf = scene.Find("OilShop/DropShelf/DropShelf/Shelf");
    shelf_ = shelf ? shelf->GetComponent<Base::ProductContainerBase>() : nullptr;
    request_ = shelf ? shelf->GetComponent<Base::ActorDemandJobBase>() : nullptr;
  }
  bool ok() const { return manager_ && shelf_ && request_; }
  Main::ActorManager* manager() const { return manager_; }
  void Tick() {
    if (shelf_->productCount() >= 3) shelf_->DestroyAllProducts();
    for (auto& a : manager_->actors)
      if (Base::ActorBase* actor = a.get(); actor && actor->isFree()) {
        actor->demandJob = request_;
        actor->SetCoroutine(manager_->ActorLifeCycleCR(Ref<Base::ActorBase>(actor)), true);
      }
  }
  int Carrying() const {
    int n = 0;
    for (auto& a : manager_->actors)
      if (a && a->container && a->container->productCount() > 0) ++n;
    return n;
  }

 private:
  Main::ActorManager* manager_ = nullptr;
  Base::ProductContainerBase* shelf_ = nullptr;
  Base::ActorDemandJobBase* request_ = nullptr;
};

void BM_LevelFrameWithBarrelCrew(benchmark::State& state) {
  BenchSave save = ShopSave();
  GameSession session(save.options());
  session.Start();
  for (int i = 0; i < 30; ++i) session.Frame(kFrame);  // the load cascade builds both
  Busy busy(*session.scene());
  if (!busy.ok()) {
    state.SkipWithError("the level has no barrel crew, drop shelf or request");
    return;
  }
  busy.manager()->ChangeActorCount(static_cast<int>(state.range(0)));
  // Spread out over their cycles first.
  for (int i = 0; i < 600; ++i) {
    busy.Tick();
    session.Frame(kFrame);
  }
  double carrying = 0, frames = 0;
  for (auto _ : state) {
    busy.Tick();
    session.Frame(kFrame);
    carrying += busy.Carrying();
    ++frames;
  }
  state.counters["workers"] = static_cast<double>(state.range(0));
  state.counters["carrying_avg"] = frames > 0 ? carrying / frames : 0;
}
BENCHMARK(BM_LevelFrameWithBarrelCrew)->Arg(0)->Arg(30)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// The same crew as carriers walking about: each holds two barrels (its carrying pose on) and walks from one
// random point of the shop's ground to the next, so all of them walk and carry all the time, spread out.
void BM_LevelFrameWithWalkingCarriers(benchmark::State& state) {
  BenchSave save = ShopSave();
  GameSession session(save.options());
  session.Start();
  for (int i = 0; i < 30; ++i) session.Frame(kFrame);
  Busy busy(*session.scene());
  if (!busy.ok()) {
    state.SkipWithError("the level has no barrel crew");
    return;
  }
  Main::ActorManager* crew = busy.manager();
  crew->ChangeActorCount(static_cast<int>(state.range(0)));
  auto* barrel = Resources::Load<Base::ProductDefinitionBase>("EmptyBarrel");
  std::vector<RoutineHandle> walks(crew->actors.size());
  auto tick = [&] {
    for (size_t i = 0; i < crew->actors.size(); ++i) {
      Base::ActorBase* a = crew->actors[i].get();
      if (!a || walks[i].isRunning()) continue;
      while (barrel && a->container->productCount() < 2) a->container->Pull(barrel->Generate(a->transform()), nullptr);
      Vec3 to{Random::Range(-20.0f, 15.0f), 0, Random::Range(-100.0f, -70.0f)};
      walks[i] = a->Walk(to, "Walk", "Idle", true);
    }
  };
  for (int i = 0; i < 300; ++i) {
    tick();
    session.Frame(kFrame);
  }
  double carrying = 0, frames = 0;
  for (auto _ : state) {
    tick();
    session.Frame(kFrame);
    carrying += busy.Carrying();
    ++frames;
  }
  state.counters["workers"] = static_cast<double>(state.range(0));
  state.counters["carrying_avg"] = frames > 0 ? carrying / frames : 0;
}
BENCHMARK(BM_LevelFrameWithWalkingCarriers)->Arg(0)->Arg(30)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace
