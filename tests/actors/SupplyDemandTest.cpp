// Delivery points asking crews for workers, and customers spawned for the places that want them.
#include <gtest/gtest.h>

#include "framework/main/actors/ActorRequester.h"
#include "framework/main/actors/SupplyDemander.h"
#include "support/ActorWorld.h"

namespace actor_world {
namespace {

using Base::ProductAllocaterBase;

class SupplyDemand : public ::testing::Test {
 protected:
  // The intake's object gets a SupplyDemander checking every `wait` seconds.
  SupplyDemander* AddDemander(ProductAllocaterBase* intake, float wait = 1.0f) {
    auto* d = intake->gameObject()->AddComponent<SupplyDemander>();
    d->waitTime = wait;
    return d;
  }
  ActorWorld w;
};

TEST_F(SupplyDemand, AsksWhileThereIsRoomAndCallsQueuedRequestsOffWhenFull) {
  Main::ActorManager* crew = w.MakeCrew({w.barrel}, 1);
  Main::ActorManager* tireCrew = w.MakeCrew({w.tire}, 1);
  ProductAllocaterBase* shelf = w.MakeIntake("Shelf", {8, 0, 6}, 3, {w.barrel});
  AddDemander(shelf);
  w.world.step();
  w.world.advance(0.9);
  EXPECT_TRUE(crew->demandJobsPool.empty()) << "the first check is after one wait";
  // Keep the only worker busy so the request stays queued.
  crew->actors[0]->demandJob = shelf->demandJob.get();
  w.world.advance(0.2);
  EXPECT_TRUE(crew->demandJobsPool.empty()) << "nobody is free";
  crew->actors[0]->demandJob = nullptr;
  crew->actors[0]->StopAllCoroutines();
  w.world.advance(1.0);
  ASSERT_EQ(crew->demandJobsPool.size(), 1u);
  EXPECT_TRUE(tireCrew->demandJobsPool.empty()) << "only crews that carry the shelf's kinds are asked";
  crew->actors[0]->demandJob = shelf->demandJob.get();  // busy again: the request stays pending
  w.world.advance(1.0);
  EXPECT_EQ(crew->demandJobsPool.size(), 1u) << "asked once while pending";
  ActorWorld::Fill(shelf->container.get(), w.barrel, 3);
  w.world.advance(1.0);
  EXPECT_TRUE(crew->demandJobsPool.empty()) << "full: the queued request is removed at the next check";
  EXPECT_TRUE(crew->actors[0]->isFree()) << "and its worker is called off";
  // Room again: the shelf asks again and the free worker is sent (it has a source to fetch from now).
  w.MakeSource("Source", {-30, 0, 30}, {w.barrel});
  shelf->container->DestroyAllProducts();
  ASSERT_TRUE(w.RunUntil([&] { return crew->actors[0]->demandJob.get() == shelf->demandJob.get(); }, 2.1));
}

// The crews look the request up on the object they are handed, which is the SupplyDemander's own.
TEST_F(SupplyDemand, ARequestOnAChildObjectNeverGetsAWorker) {
  Main::ActorManager* crew = w.MakeCrew({w.barrel}, 1);
  ProductAllocaterBase* shelf = w.MakeIntake("Shelf", {8, 0, 6}, 3, {w.barrel});
  GameObject* holder = w.world.Create("Holder", w.shop);
  shelf->transform()->SetParent(holder->transform(), true);
  holder->AddComponent<SupplyDemander>();
  w.world.step();
  w.world.advance(3.2);
  EXPECT_TRUE(crew->demandJobsPool.empty());
  EXPECT_TRUE(crew->actors[0]->isFree());
}

// A place that wants customers, counting what it is handed.
class Table : public Base::ActorLifeCycleBase {
  REFLECT(Table, ActorLifeCycleBase)
 public:
  bool requesting = true;
  int begun = 0;
  bool IsRequesting() override { return requesting; }
  void Begin(Base::ActorBase*) override { ++begun; }
};

class Requesters : public ::testing::Test {
 protected:
  Requesters() {
    GameObject* g = w.world.scene->CreateGameObject("Requester", nullptr, false);
    spawn = w.world.Create("Spawn");
    requester = g->AddComponent<Main::ActorRequester>();
    requester->actorPrefab = TemplateRef{"actors/Employee", {}};
    requester->spawnTransform = spawn->transform();
    requester->actorLimit = 3;
    w.world.scene->Attach(g, nullptr);
    table = w.world.Create("Table")->AddComponent<Table>();
  }
  ActorWorld w;
  GameObject* spawn = nullptr;
  Main::ActorRequester* requester = nullptr;
  Table* table = nullptr;
};

TEST_F(Requesters, SpawnOnePerWaitUpToTheLimitAndOnlyForRequestingPlaces) {
  w.world.step(3);
  EXPECT_EQ(spawn->transform()->childCount(), 0) << "no life cycle registered";
  requester->actorLifeCycles.emplace_back(table);
  table->requesting = false;
  w.world.advance(1.1);
  EXPECT_EQ(table->begun, 0) << "nobody requesting";
  table->requesting = true;
  w.world.advance(1.0);
  EXPECT_EQ(table->begun, 1);
  EXPECT_EQ(spawn->transform()->childCount(), 1);
  w.world.advance(5.0);
  EXPECT_EQ(table->begun, 3) << "three live customers are the limit";
  ::Destroy(spawn->transform()->GetChild(0)->gameObject());
  w.world.advance(1.05);
  EXPECT_EQ(table->begun, 4) << "one gone, one more";
}

}  // namespace
}  // namespace actor_world

using actor_world::Table;
REGISTER_TYPE(Table) {}
