// The coffee shop on the real level, measured per whole frame: customers visiting its tables (one customer per
// table; tables beyond the level's two are copies of its first, set out north of the hall) and a crew of
// waiters serving them from a counter fast enough that nobody waits for stock. 5 customers with 2 waiters
// against 20 with 6: the cost should grow at most in proportion. 0 tables: the frame without the shop's work.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchSave.h"
#include "app/GameSession.h"
#include "core/SceneUtility.h"
#include "economy/CustomerCoffeeTableLifeCycle.h"
#include "factories/BarrelStorage.h"
#include "framework/base/actors/ActorRequesterBase.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Scene.h"
#include "platform/store/KeyValueStore.h"

namespace {

using namespace Velmor::Engines::Dravik;
constexpr float kFrame = 1.0f / 60;

BenchSave CoffeeSave() {
  return BenchSave("coffee", [](GameSession&) {
    for (const char* c : {"BarrelStorage", "DropShelf", "RoboticArm", "OutputMachine_1", "ForkliftPad", "CoffeeShop"})
      Store::Get().SetInt(std::string("OilShop_") + c + "_interactor_money", 0);
  });
}

void BM_LevelFrameWithCoffeeShop(benchmark::State& state) {
  const int tables = static_cast<int>(state.range(0)), waiters = static_cast<int>(state.range(1));
  BenchSave save = CoffeeSave();
  GameSession session(save.options());
  session.Start();
  session.Frame(kFrame);  // the load cascade builds the shop
  Scene& scene = *session.scene();
  GameObject* shop = scene.Find("OilShop/CoffeeShop/CoffeeShop");
  GameObject* first = scene.Find("OilShop/CoffeeShop/CoffeeShop/Table_1");
  auto* crew = shop ? shop->GetComponentInChildren<Main::ActorManager>() : nullptr;
  auto* requester = shop ? shop->GetComponent<Base::ActorRequesterBase>() : nullptr;
  if (!shop || !first || !crew || !requester) {
    state.SkipWithError("the level has no coffee shop with tables, crew and requester");
    return;
  }
  std::vector<Base::ProductDefinitionBase*> menu{Resources::Load<Base::ProductDefinitionBase>("Coffee"),
                                                 Resources::Load<Base::ProductDefinitionBase>("Donut")};
  for (int i = 3; i <= tables; ++i) {
    GameObject* copy = Instantiate(first, shop->transform());
    Base::SetName(copy, "Table_" + std::to_string(i));
    const int k = i - 3;
    copy->transform()->setLocalPosition({-12.0f + 2.5f * static_cast<float>(k % 10), 0, 6.0f + 3.5f * static_cast<float>(k / 10)});
    // A copy takes the first table's state as it is now; it starts as a fresh table.
    // Its pile keeps its own total (the pile's key is its building's and its own name).
    if (Transform* pile = copy->transform()->Find("MoneyPile_1")) pile->gameObject()->name = "MoneyPile_" + std::to_string(i);
    auto* table = copy->GetComponent<CustomerCoffeeTableLifeCycle>();
    table->isAvailable = true;
    copy->GetComponent<Main::ProductAllocater>()->definitions = menu;
    if (auto* plate = copy->GetComponent<Main::ProductContainer>()) plate->DestroyAllProducts();
  }
  // 0 tables: the shop stands but takes no customers (the frame without the shop's work).
  requester->actorLimit = tables == 0 ? 0 : -1;
  requester->waitTime = 0.1f;
  for (BarrelStorage* counter : shop->GetComponentsInChildren<BarrelStorage>()) {
    counter->beltTime = 0.1f;
    counter->storageCapacity = 20;
  }
  crew->ChangeActorCount(waiters);
  Transform* door = requester->spawnTransform.get();
  if (tables == 0 && door)
    for (int i = 0; i < door->childCount(); ++i) Destroy(door->GetChild(i)->gameObject());
  // Until every table has had its first customer and the visits are spread out.
  for (int i = 0; i < 60 * 40; ++i) session.Frame(kFrame);
  double customers = 0, seated = 0, frames = 0;
  std::vector<CustomerCoffeeTableLifeCycle*> all = shop->GetComponentsInChildren<CustomerCoffeeTableLifeCycle>();
  for (auto _ : state) {
    session.Frame(kFrame);
    customers += door ? door->childCount() : 0;
    for (auto* t : all) seated += t->customer() ? 1 : 0;
    ++frames;
  }
  state.counters["tables"] = static_cast<double>(all.size());
  state.counters["waiters"] = static_cast<double>(crew->actors.size());
  state.counters["customers_avg"] = frames > 0 ? customers / frames : 0;
  state.counters["at_tables_avg"] = frames > 0 ? seated / frames : 0;
}
BENCHMARK(BM_LevelFrameWithCoffeeShop)
    ->Args({0, 0})
    ->Args({5, 2})
    ->Args({20, 6})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(3.0);

}  // namespace
