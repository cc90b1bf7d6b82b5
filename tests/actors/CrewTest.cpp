// The crew manager on a small floor: dispatch order and pace, which request a worker gets, the delivery cycle
// (fetch, hand over, chain, back to the slot), releases, and the level operations.
#include <gtest/gtest.h>

#include "core/SceneUtility.h"
#include "framework/main/upgrades/UpgradeItem.h"
#include "support/ActorWorld.h"

namespace actor_world {
namespace {

using Base::ActorBase;
using Base::ProductAllocaterBase;

class Crew : public ::testing::Test {
 protected:
  ActorWorld w;
};

// Several free workers: the lowest index goes first, and the next only a second later.
TEST_F(Crew, DispatchesTheLowestIndexOnePerSecond) {
  Main::ActorManager* crew = w.MakeCrew({w.barrel}, 3);
  w.MakeSource("Source", {-30, 0, 30}, {w.barrel});  // far: the workers stay busy fetching
  ProductAllocaterBase* a = w.MakeIntake("A", {10, 0, 10}, 5, {w.barrel});
  ProductAllocaterBase* b = w.MakeIntake("B", {-10, 0, 10}, 5, {w.barrel});
  w.world.step();  // the crew starts: its first pass finds nothing to do
  crew->Request(a->gameObject());
  crew->Request(b->gameObject());
  crew->Request(a->gameObject());  // already pending: ignored
  ASSERT_EQ(crew->demandJobsPool.size(), 2u);
  w.world.advance(0.9);
  EXPECT_TRUE(ActorWorld::Worker(crew, 0)->isFree()) << "the next pass is a second after the first";
  w.world.advance(0.2);
  EXPECT_EQ(ActorWorld::Worker(crew, 0)->demandJob.get(), a->demandJob.get());
  EXPECT_TRUE(ActorWorld::Worker(crew, 1)->isFree());
  EXPECT_TRUE(ActorWorld::Worker(crew, 2)->isFree());
  w.world.advance(0.8);
  EXPECT_TRUE(ActorWorld::Worker(crew, 1)->isFree());
  w.world.advance(0.2);
  EXPECT_EQ(ActorWorld::Worker(crew, 1)->demandJob.get(), b->demandJob.get());
  EXPECT_TRUE(ActorWorld::Worker(crew, 2)->isFree());
  EXPECT_TRUE(crew->demandJobsPool.empty());
}

// The pace is one dispatch per second of game time at any frame rate.
TEST(CrewPace, DispatchPaceDoesNotDependOnTheFrameRate) {
  for (float fps : {30.0f, 60.0f, 144.0f}) {
    ActorWorld fresh;
    Main::ActorManager* crew = fresh.MakeCrew({fresh.barrel}, 2);
    fresh.MakeSource("Source", {-30, 0, 30}, {fresh.barrel});
    ProductAllocaterBase* a = fresh.MakeIntake("A", {10, 0, 10}, 5, {fresh.barrel});
    const float dt = 1.0f / fps;
    fresh.world.step(1, dt);
    crew->Request(a->gameObject());
    double t = 0, first = -1, second = -1;
    while (t < 3 && second < 0) {
      fresh.world.step(1, dt);
      t += dt;
      if (first < 0 && !ActorWorld::Worker(crew, 0)->isFree()) first = t;
      if (first >= 0 && second < 0 && crew->demandJobsPool.empty()) crew->Request(a->gameObject());
      if (second < 0 && !ActorWorld::Worker(crew, 1)->isFree()) second = t;
    }
    EXPECT_NEAR(first, 1.0, dt + 1e-4) << fps << " fps";
    EXPECT_NEAR(second, 2.0, dt + 1e-4) << fps << " fps";
  }
}

// At start a crew takes the shop's supply points of its kinds, inactive ones too, in hierarchy order.
TEST_F(Crew, PrepareTakesTheShopsSupplyPointsOfItsKinds) {
  ProductAllocaterBase* first = w.MakeSource("First", {-8, 0, 6}, {w.barrel});
  w.MakeSource("Tires", {-4, 0, 6}, {w.tire});
  ProductAllocaterBase* closed = w.MakeSource("Closed", {0, 0, 6}, {w.tire, w.barrel});
  closed->gameObject()->SetActive(false);
  Main::ActorManager* crew = w.MakeCrew({w.barrel}, 0);
  w.world.step();
  ASSERT_EQ(crew->supplyJobsPool.size(), 2u);
  EXPECT_EQ(crew->supplyJobsPool[0].get(), first->supplyJob.get());
  EXPECT_EQ(crew->supplyJobsPool[1].get(), closed->supplyJob.get());
  EXPECT_EQ(crew->ownerShop.get(), w.shop->GetComponent<Base::ShopBase>());
}

// Pool [full A, B with room]: the worker gets B, A is dropped, and B stays for the next worker.
TEST_F(Crew, AFullOldestRequestIsDroppedAndTheAvailableOneStays) {
  Main::ActorManager* crew = w.MakeCrew({w.barrel}, 2);
  w.MakeSource("Source", {-30, 0, 30}, {w.barrel});
  ProductAllocaterBase* a = w.MakeIntake("A", {10, 0, 10}, 2, {w.barrel});
  ProductAllocaterBase* b = w.MakeIntake("B", {-10, 0, 10}, 5, {w.barrel});
  ActorWorld::Fill(a->container.get(), w.barrel, 2);
  w.world.step();
  crew->Request(a->gameObject());
  crew->Request(b->gameObject());
  w.world.advance(1.05);
  EXPECT_EQ(ActorWorld::Worker(crew, 0)->demandJob.get(), b->demandJob.get());
  ASSERT_EQ(crew->demandJobsPool.size(), 1u);
  EXPECT_EQ(crew->demandJobsPool[0].get(), b->demandJob.get());
  w.world.advance(1.0);
  EXPECT_EQ(ActorWorld::Worker(crew, 1)->demandJob.get(), b->demandJob.get()) << "two workers may hold one request";
  EXPECT_TRUE(crew->demandJobsPool.empty());
}

// The whole cycle: walk to the source, pull until the hands are full (one item per pull), carry, hand over,
// and with nothing else pending walk back to the slot.
TEST_F(Crew, FetchesAFullLoadDeliversAndWalksBack) {
  Main::ActorManager* crew = w.MakeCrew({w.barrel}, 1);
  ProductAllocaterBase* source = w.MakeSource("Source", {-8, 0, 6}, {w.barrel});
  ProductAllocaterBase* shelf = w.MakeIntake("Shelf", {8, 0, 6}, 6, {w.barrel});
  w.world.step();
  ActorBase* worker = ActorWorld::Worker(crew, 0);
  Base::ProductContainerBase* hands = worker->container.get();
  const int load = hands->capacity();
  ASSERT_GE(load, 2);
  crew->Request(shelf->gameObject());
  ASSERT_TRUE(w.RunUntil([&] { return hands->productCount() == 1; }, 10));
  EXPECT_LT(VectorExtensions::DistanceXZ(worker->transform()->position(), source->transform()->position()), 1.0f);
  ASSERT_TRUE(w.RunUntil([&] { return hands->productCount() == load; }, 5));
  EXPECT_EQ(shelf->container->productCount(), 0);
  ASSERT_TRUE(w.RunUntil([&] { return shelf->container->productCount() == load; }, 15));
  EXPECT_EQ(hands->productCount(), 0);
  EXPECT_LT(VectorExtensions::DistanceXZ(worker->transform()->position(), shelf->transform()->position()), 1.0f);
  w.world.advance(0.1);
  EXPECT_TRUE(worker->isFree());
  ASSERT_TRUE(w.RunUntil([&] {
    return VectorExtensions::DistanceXZ(worker->transform()->position(), crew->SlotPosition(0)) < 0.5f;
  }, 10));
  EXPECT_EQ(shelf->container->productCount(), load) << "the shelf was not asking again";
}

// A request that takes two kinds while the worker carries one of them: straight there, without fetching
// (there is no supply point at all, so a fetch would release it).
TEST_F(Crew, GoesStraightToARequestForAKindItCarries) {
  Main::ActorManager* crew = w.MakeCrew({w.barrel, w.tire}, 1);
  ProductAllocaterBase* both = w.MakeIntake("Both", {6, 0, 6}, 5, {w.barrel, w.tire});
  w.world.step();
  ActorBase* worker = ActorWorld::Worker(crew, 0);
  ActorWorld::Fill(worker->container.get(), w.tire, 1);
  crew->Request(both->gameObject());
  ASSERT_TRUE(w.RunUntil([&] { return both->container->productCount() == 1; }, 10));
  EXPECT_EQ(both->container->products[0]->definition, w.tire);
}

// After handing over the kind it came for, a worker that still carries something chains into the first pending
// request that takes one of its kinds, without going back to its slot.
TEST_F(Crew, ChainsIntoAPendingRequestForWhatItStillCarries) {
  Main::ActorManager* crew = w.MakeCrew({w.barrel, w.tire}, 1);
  ProductAllocaterBase* barrels = w.MakeIntake("Barrels", {6, 0, 6}, 5, {w.barrel});
  ProductAllocaterBase* tires = w.MakeIntake("Tires", {-6, 0, 6}, 5, {w.tire});
  w.world.step();
  ActorBase* worker = ActorWorld::Worker(crew, 0);
  ActorWorld::Fill(worker->container.get(), w.tire, 1);
  ActorWorld::Fill(worker->container.get(), w.barrel, 1);
  crew->Request(barrels->gameObject());
  crew->Request(tires->gameObject());
  ASSERT_TRUE(w.RunUntil([&] { return barrels->container->productCount() == 1; }, 10));
  w.world.step(2);
  EXPECT_EQ(worker->demandJob.get(), tires->demandJob.get());
  EXPECT_TRUE(crew->demandJobsPool.empty()) << "the chained request left the pool";
  ASSERT_TRUE(w.RunUntil([&] { return tires->container->productCount() == 1; }, 10));
  EXPECT_EQ(worker->container->productCount(), 0);
}

// A request whose zone lists no kinds at the moment the cycle picks one releases the worker at once.
TEST_F(Crew, ARequestListingNoKindsReleasesTheWorker) {
  Main::ActorManager* crew = w.MakeCrew({w.barrel}, 1);
  w.MakeSource("Source", {-8, 0, 6}, {w.barrel});
  ProductAllocaterBase* table = w.MakeIntake("Table", {8, 0, 6}, 5, {w.barrel});
  w.world.step();
  table->definitions.clear();
  crew->Request(table->gameObject());
  w.world.advance(1.05);
  EXPECT_TRUE(ActorWorld::Worker(crew, 0)->isFree());
  EXPECT_EQ(ActorWorld::Worker(crew, 0)->container->productCount(), 0) << "it fetched nothing";
}

// Nothing supplies the chosen kind: the worker is released and the request is not queued again.
TEST_F(Crew, NoSupplyReleasesTheWorker) {
  Main::ActorManager* crew = w.MakeCrew({w.barrel}, 1);
  ProductAllocaterBase* shelf = w.MakeIntake("Shelf", {8, 0, 6}, 5, {w.barrel});
  w.world.step();
  crew->Request(shelf->gameObject());
  w.world.advance(1.1);
  EXPECT_TRUE(ActorWorld::Worker(crew, 0)->isFree());
  EXPECT_TRUE(crew->demandJobsPool.empty());
}

// A worker whose hands are full of a kind the request does not take drops the whole load before fetching.
TEST_F(Crew, AFullLoadOfTheWrongKindIsThrownAway) {
  Main::ActorManager* crew = w.MakeCrew({w.barrel, w.tire}, 1);
  w.MakeSource("Source", {-8, 0, 6}, {w.barrel});
  ProductAllocaterBase* shelf = w.MakeIntake("Shelf", {8, 0, 6}, 5, {w.barrel});
  w.world.step();
  ActorBase* worker = ActorWorld::Worker(crew, 0);
  ActorWorld::Fill(worker->container.get(), w.tire, worker->container->capacity());
  crew->Request(shelf->gameObject());
  ASSERT_TRUE(w.RunUntil([&] { return shelf->container->productCount() > 0; }, 15));
  for (auto& p : worker->container->products) EXPECT_NE(p->definition, w.tire);
  for (auto& p : shelf->container->products) EXPECT_EQ(p->definition, w.barrel);
}

// Removing a request sends the workers that hold it back, with what they carry.
TEST_F(Crew, RemoveSendsItsWorkersBackWithTheirLoad) {
  Main::ActorManager* crew = w.MakeCrew({w.barrel}, 1);
  w.MakeSource("Source", {-8, 0, 6}, {w.barrel});
  ProductAllocaterBase* shelf = w.MakeIntake("Shelf", {20, 0, 20}, 5, {w.barrel});
  w.world.step();
  ActorBase* worker = ActorWorld::Worker(crew, 0);
  crew->Request(shelf->gameObject());
  ASSERT_TRUE(w.RunUntil([&] { return worker->container->productCount() == 2; }, 10));
  w.world.advance(0.5);  // on its way
  crew->Remove(shelf->gameObject());
  EXPECT_TRUE(worker->isFree());
  ASSERT_TRUE(w.RunUntil([&] {
    return VectorExtensions::DistanceXZ(worker->transform()->position(), crew->SlotPosition(0)) < 0.5f;
  }, 15));
  EXPECT_EQ(worker->container->productCount(), 2);
  EXPECT_EQ(shelf->container->productCount(), 0);
}

TEST_F(Crew, GetFreeStopsAWorkerStillWalkingToItsSlot) {
  Main::ActorManager* crew = w.MakeCrew({w.barrel}, 2);
  w.world.step();
  ActorBase* first = ActorWorld::Worker(crew, 0);
  RoutineHandle walk = first->Walk({30, 0, 30}, "Walk", "Idle", true);
  w.world.step(3);
  EXPECT_EQ(crew->GetFree(), first);
  EXPECT_FALSE(walk.isRunning());
  first->demandJob = crew->gameObject()->AddComponent<Main::ActorDemandJob>();
  EXPECT_TRUE(crew->HasFree());
  EXPECT_EQ(crew->GetFree(), ActorWorld::Worker(crew, 1));
}

TEST_F(Crew, CountNeverShrinksAndSpeedAppliesToTheCurrentWorkers) {
  Main::ActorManager* crew = w.MakeCrew({w.barrel}, 3);
  crew->ChangeActorCount(2);
  EXPECT_EQ(crew->actors.size(), 3u);
  crew->ChangeActorSpeed(2);
  EXPECT_EQ(crew->currentActorSpeed, 2);
  for (auto& a : crew->actors) EXPECT_NEAR(a->agent->speed, 4.9f, 1e-5f);
  crew->ChangeActorCount(4);
  ASSERT_EQ(crew->actors.size(), 4u);
  EXPECT_EQ(crew->actors[3]->gameObject()->name, "Employee_4");
  EXPECT_EQ(crew->actors[3]->transform()->parent(), crew->actorWaitQueue.get());
  EXPECT_FLOAT_EQ(crew->actors[3]->agent->speed, 3.5f) << "workers that join later keep the template's speed";
  crew->ChangeActorSpeed(5);
  EXPECT_NEAR(crew->actors[3]->agent->speed, 7.0f, 1e-5f);
  crew->ChangeActorCapacity(3);
  EXPECT_EQ(crew->currentActorCapacity, 3);
  EXPECT_EQ(crew->actors[0]->container->capacity(), 2) << "capacity is only stored";
}

// A crew class marked configurable inherits the level operations: an upgrade calls them by name.
class ConfigurableCrew : public Main::ActorManager {
  REFLECT(ConfigurableCrew, ActorManager)
};

TEST_F(Crew, LevelOperationsAreCalledByNameFromAnUpgrade) {
  GameObject* g = w.world.scene->CreateGameObject("Crew", nullptr, false);
  GameObject* line = w.world.scene->CreateGameObject("WaitQueue", g->transform(), false);
  auto* crew = g->AddComponent<ConfigurableCrew>();
  crew->actorWaitQueue = line->transform();
  crew->employeeActorPrefab = TemplateRef{"actors/Employee", {}};
  w.world.scene->Attach(g, w.shop->transform());
  Main::UpgradeItem count;
  count.storageKey = "crew_count";
  count.methodConfig.type = "ConfigurableCrew";
  count.methodConfig.method = "ChangeActorCount";
  count.infos.resize(3);  // a stored level is bounded by the item's steps
  count.setCurrentLevel(2);
  EXPECT_EQ(crew->actors.size(), 2u);
  Main::UpgradeItem speed = count;
  speed.storageKey = "crew_speed";
  speed.methodConfig.method = "ChangeActorSpeed";
  speed.setCurrentLevel(1);
  EXPECT_NEAR(crew->actors[0]->agent->speed, 4.2f, 1e-5f);
}

TEST_F(Crew, ATemplateWithoutAnActorCreatesNobody) {
  Main::ActorManager* crew = w.MakeCrew({w.barrel}, 0);
  crew->employeeActorPrefab = TemplateRef{"items/Tire", {}};
  crew->ChangeActorCount(3);
  EXPECT_TRUE(crew->actors.empty());
  w.world.step();
  EXPECT_EQ(crew->actorWaitQueue->childCount(), 0);
}

}  // namespace
}  // namespace actor_world

using actor_world::ConfigurableCrew;
REGISTER_TYPE(ConfigurableCrew) { t.Configurable(); }
