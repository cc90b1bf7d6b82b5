// Every zone configuration moving items between a carrier and the zone, at the zone's own pace.
#include <array>
#include <set>

#include "support/GameWorld.h"
#include "framework/base/actors/ActorBase.h"
#include "framework/base/actors/ActorManagerBase.h"
#include "framework/base/buildings/ShopBase.h"
#include "framework/main/actors/ActorRoleMarkers.h"

namespace transfer_test {
using namespace Velmor::Engines::Dravik;
using Base::ProductAllocaterBase;
using Base::ProductContainerBase;
using Base::ProductDefinitionBase;
using Base::ProductItem;
namespace {

enum class Marker { None, Supplier, Demander };

struct Row {
  const char* name;
  TransferZoneSetup zone;
  Marker marker;
  int carrierItems, carrierCapacity, stockItems;
  std::array<int, 3> carrier;  // before the first move, after it, after the second
  std::array<int, 3> stock;    // the same for the zone's container (zones with one)
  int carrierEnd, stockEnd;    // after many cycles; -1 where items keep going back and forth
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

TransferZoneSetup Z(bool stock, bool demand, bool supply, int stockCapacity = 5) {
  TransferZoneSetup s;
  s.stock = stock;
  s.demand = demand;
  s.supply = supply;
  s.stockCapacity = stockCapacity;
  return s;
}
TransferZoneSetup Timed(TransferZoneSetup s, float demand, float supply, float interact) {
  s.demandDuration = demand;
  s.supplyDuration = supply;
  s.interactDuration = interact;
  return s;
}

const Row kRows[] = {
    // name                       zone                     marker            carrier  stock  carrier seq  stock seq  end
    {"Sink", Z(false, true, false), Marker::None, 3, 5, 0, {3, 2, 1}, {}, 0, -1},
    {"SinkOwnTimings", Timed(Z(false, true, false), 0.5f, 0.1f, 0.2f), Marker::None, 3, 5, 0, {3, 2, 1}, {}, 0, -1},
    {"IntakeUntilFull", Z(true, true, false, 2), Marker::None, 3, 5, 0, {3, 2, 1}, {0, 1, 2}, 1, 2},
    {"SourceUntilCarrierFull", Z(false, false, true), Marker::None, 0, 3, 0, {0, 1, 2}, {}, 3, -1},
    {"SourceOwnTimings", Timed(Z(false, false, true), 0.1f, 0.5f, 0.2f), Marker::None, 0, 3, 0, {0, 1, 2}, {}, 3, -1},
    {"OutletUntilCarrierFull", Z(true, false, true), Marker::None, 0, 2, 3, {0, 1, 2}, {3, 2, 1}, 2, 1},
    // The player is offered the take first and given only when nothing was taken.
    {"TwoWayTakesFirst", Z(true, true, true), Marker::None, 2, 5, 0, {2, 1, 0}, {0, 1, 2}, -1, -1},
    {"TwoWayGivesEmptyHands", Z(true, true, true, 3), Marker::None, 0, 5, 3, {0, 1, 0}, {3, 2, 3}, -1, -1},
    {"TwoWayNoStockTakes", Z(false, true, true), Marker::None, 2, 5, 0, {2, 1, 0}, {}, -1, -1},
    {"TwoWayNoStockGives", Z(false, true, true), Marker::None, 0, 3, 0, {0, 1, 0}, {}, -1, -1},
    // Role markers: a supplier only hands in, a demander only takes out.
    {"SupplierHandsIn", Z(true, true, true), Marker::Supplier, 2, 5, 0, {2, 1, 0}, {0, 1, 2}, 0, 2},
    {"SupplierIsNeverGiven", Z(true, true, true), Marker::Supplier, 0, 5, 2, {0, 0, 0}, {2, 2, 2}, 0, 2},
    {"DemanderTakesOut", Z(true, true, true, 3), Marker::Demander, 0, 2, 3, {0, 1, 2}, {3, 2, 1}, 2, 1},
    {"DemanderNeverHandsIn", Z(true, true, true), Marker::Demander, 2, 5, 0, {2, 2, 2}, {0, 0, 0}, 2, 0},
    // Markers matter only where the zone has both jobs.
    {"MarkerIgnoredByIntake", Z(true, true, false), Marker::Demander, 2, 5, 0, {2, 1, 0}, {0, 1, 2}, 0, 2},
    {"InertWithStock", Z(true, false, false), Marker::None, 2, 5, 1, {2, 2, 2}, {1, 1, 1}, 2, 1},
    {"InertWithoutStock", Z(false, false, false), Marker::None, 2, 5, 0, {2, 2, 2}, {}, 2, -1},
};

class ZoneConfigurations : public CarriedKindsTest, public ::testing::WithParamInterface<Row> {
 protected:
  // Frames until `t` seconds have passed since `start`.
  void RunUntil(double start, double t) {
    while (Time::timePrecise() < start + t - 1e-9) world.step();
  }
};

TEST_P(ZoneConfigurations, MovesOneItemPerCycleTheRightWayAtTheZonesPace) {
  const Row& row = GetParam();
  ProductContainerBase* carrier = world.MakeCarrier("Carrier", {20, 0, 0}, row.carrierCapacity);
  if (row.marker == Marker::Supplier) carrier->gameObject()->AddComponent<Main::SupplierActor>();
  if (row.marker == Marker::Demander) carrier->gameObject()->AddComponent<Main::DemanderActor>();
  world.Fill(carrier, barrel, row.carrierItems);
  ProductAllocaterBase* zone = world.MakeTransferZone("Zone", {0, 0, 0}, row.zone, {barrel});
  ProductContainerBase* stock = zone->container.get();
  ASSERT_EQ(stock != nullptr, row.zone.stock);
  if (stock) world.Fill(stock, barrel, row.stockItems);
  world.step();

  // Everything that exists before the first move.
  std::set<ProductItem*> known;
  for (auto* c : {carrier, stock})
    if (c)
      for (auto& p : c->products) known.insert(p.get());
  Ref<ProductItem> carrierTop = carrier->products.empty() ? nullptr : carrier->products.back().get();
  Ref<ProductItem> stockTop = stock && !stock->products.empty() ? stock->products.back().get() : nullptr;

  // A move's wait depends on its direction; a cycle always ends with interactDuration.
  auto waitOf = [&](int before, int after) {
    return after < before ? row.zone.demandDuration : row.zone.supplyDuration;
  };
  const double first = waitOf(row.carrier[0], row.carrier[1]);
  const double second = first + row.zone.interactDuration + waitOf(row.carrier[1], row.carrier[2]);
  auto expectCounts = [&](int i, const char* when) {
    EXPECT_EQ(carrier->productCount(), row.carrier[i]) << when;
    if (stock) EXPECT_EQ(stock->productCount(), row.stock[i]) << when;
  };

  const double start = Time::timePrecise();
  zone->Activate(carrier->gameObject());
  RunUntil(start, first - 0.05);
  expectCounts(0, "just before the first wait ends");
  RunUntil(start, first + 0.05);
  expectCounts(1, "just after the first wait");

  // Where the first item went.
  if (row.carrier[1] < row.carrier[0]) {
    if (stock)
      EXPECT_TRUE(world.Holds(stock, carrierTop.get())) << "taken into the zone's container";
    else
      EXPECT_EQ(carrierTop.get(), nullptr) << "a sink destroys what it takes";
  } else if (row.carrier[1] > row.carrier[0]) {
    ProductItem* got = carrier->products.back().get();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->definition, barrel);
    EXPECT_EQ(got->transform()->parent(), carrier->transform());
    if (stock)
      EXPECT_EQ(got, stockTop.get()) << "given from the zone's container";
    else
      EXPECT_EQ(known.count(got), 0u) << "a source makes new items";
  }

  RunUntil(start, second - 0.05);
  expectCounts(1, "one cycle later, just before the second wait ends");
  RunUntil(start, second + 0.05);
  expectCounts(2, "just after the second wait");

  world.advance(8);
  if (row.carrierEnd >= 0) EXPECT_EQ(carrier->productCount(), row.carrierEnd) << "settled";
  if (stock && row.stockEnd >= 0) EXPECT_EQ(stock->productCount(), row.stockEnd) << "settled";
}

INSTANTIATE_TEST_SUITE_P(Table, ZoneConfigurations, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

class Zones : public CarriedKindsTest {};

// Kinds go in the zone's priority order, each from the top of the stack; unlisted kinds stay.
TEST_F(Zones, IntakeTakesKindsInListOrderEachFromTheTop) {
  ProductContainerBase* carrier = world.MakeCarrier("Carrier", {20, 0, 0}, 10);
  world.Fill(carrier, pallet, 1);
  world.Fill(carrier, barrel, 1);
  world.Fill(carrier, tire, 1);
  world.Fill(carrier, barrel, 1);
  ProductItem* lowBarrel = carrier->products[1].get();
  ProductItem* theTire = carrier->products[2].get();
  ProductItem* topBarrel = carrier->products[3].get();
  ProductAllocaterBase* zone = world.MakeTransferZone("Shelf", {0, 0, 0}, Z(true, true, false, 10), {tire, barrel});

  zone->Activate(carrier->gameObject());
  world.advance(5);

  ASSERT_EQ(zone->container->productCount(), 3);
  EXPECT_EQ(zone->container->products[0].get(), theTire);
  EXPECT_EQ(zone->container->products[1].get(), topBarrel);
  EXPECT_EQ(zone->container->products[2].get(), lowBarrel);
  ASSERT_EQ(carrier->productCount(), 1);
  EXPECT_EQ(carrier->products[0]->definition, pallet);
}

// Containers shared by the player and workers: a reserved item is never handed over (an outlet gives the
// unreserved one under it, an intake takes the unreserved one), and an intake with one place left takes one item
// even when two carriers are served at once.
TEST_F(Zones, HandOversSkipReservedItemsAndNeverOverfill) {
  ProductAllocaterBase* outlet = world.MakeTransferZone("Outlet", {0, 0, 0}, Z(true, false, true, 5), {barrel});
  world.Fill(outlet->container.get(), barrel, 2);
  ProductItem* free = outlet->container->products[0].get();
  ProductItem* reserved = outlet->container->products[1].get();
  reserved->reservedFor = outlet->gameObject();
  ProductContainerBase* hands = world.MakeCarrier("Hands", {20, 0, 0}, 5);
  outlet->Activate(hands->gameObject());
  world.advance(2);
  ASSERT_EQ(hands->productCount(), 1);
  EXPECT_EQ(hands->products[0].get(), free);
  EXPECT_TRUE(world.Holds(outlet->container.get(), reserved));
  outlet->Deactivate(hands->gameObject());

  ProductContainerBase* other = world.MakeCarrier("Other", {30, 0, 0}, 5);
  world.Fill(other, barrel, 2);
  ProductItem* keep = other->products[1].get();
  keep->reservedFor = other->gameObject();
  ProductAllocaterBase* intake = world.MakeTransferZone("Intake", {5, 0, 0}, Z(true, true, false, 2), {barrel});
  world.Fill(intake->container.get(), tire, 1);
  // Both start in the same frame, both see the one free place, both wait.
  intake->Activate(hands->gameObject());
  intake->Activate(other->gameObject());
  world.advance(3);
  EXPECT_EQ(intake->container->productCount(), 2);
  EXPECT_EQ(hands->productCount() + other->productCount(), 2) << "one of the two offered barrels stayed";
  EXPECT_TRUE(world.Holds(other, keep));
}

// Full hands get nothing, but the cycles go on: room made later is filled within one cycle.
TEST_F(Zones, FullCarrierGetsNothingUntilItHasRoomAgain) {
  ProductContainerBase* carrier = world.MakeCarrier("Carrier", {20, 0, 0}, 2);
  world.Fill(carrier, barrel, 2);
  ProductAllocaterBase* zone = world.MakeTransferZone("Outlet", {0, 0, 0}, Z(true, false, true), {barrel});
  world.Fill(zone->container.get(), barrel, 4);

  zone->Activate(carrier->gameObject());
  world.advance(3);
  EXPECT_EQ(carrier->productCount(), 2);
  EXPECT_EQ(zone->container->productCount(), 4);

  ProductItem* dropped = carrier->UseProduct(0, nullptr);
  Destroy(dropped->gameObject());
  world.advance(0.65);  // at most interactDuration to the next cycle, then supplyDuration
  EXPECT_EQ(carrier->productCount(), 2);
  EXPECT_EQ(zone->container->productCount(), 3);
}

// Two routines check the same item before their waits; the one that comes second must find it gone and move
// nothing, not the item reserved for someone else that UseProduct would hand out. Then it goes on serving.
struct RaceRow {
  const char* name;
  bool twoCarriersAtOneOutlet;  // else: two intake zones at one carrier
};

void PrintTo(const RaceRow& r, std::ostream* os) { *os << r.name; }

class ItemTakenDuringTheWait : public CarriedKindsTest, public ::testing::WithParamInterface<RaceRow> {};

TEST_P(ItemTakenDuringTheWait, TheLaterCycleMovesNothingAndGoesOn) {
  const bool outlet = GetParam().twoCarriersAtOneOutlet;
  ProductContainerBase* source;  // where both routines want the one free barrel from
  std::vector<ProductContainerBase*> receivers;
  std::vector<std::pair<ProductAllocaterBase*, GameObject*>> activations;
  if (outlet) {
    ProductAllocaterBase* zone = world.MakeTransferZone("Outlet", {0, 0, 0}, Z(true, false, true), {barrel});
    source = zone->container.get();
    for (const char* name : {"A", "B"}) {
      receivers.push_back(world.MakeCarrier(name, {20, 0, 0}, 5));
      activations.push_back({zone, receivers.back()->gameObject()});
    }
  } else {
    source = world.MakeCarrier("Carrier", {20, 0, 0}, 5);
    for (const char* name : {"ShelfA", "ShelfB"}) {
      ProductAllocaterBase* zone = world.MakeTransferZone(name, {0, 0, 0}, Z(true, true, false), {barrel});
      receivers.push_back(zone->container.get());
      activations.push_back({zone, source->gameObject()});
    }
  }
  world.Fill(source, barrel, 2);
  ProductItem* reserved = source->ReserveProduct(0, world.Create("Reserver"));
  ProductItem* free = source->products[1].get();

  for (auto& [zone, who] : activations) zone->Activate(who);
  world.advance(0.35);

  EXPECT_TRUE(world.Holds(receivers[0], free));
  EXPECT_EQ(receivers[1]->productCount(), 0);
  ASSERT_EQ(source->productCount(), 1);
  EXPECT_EQ(source->products[0].get(), reserved);

  // The later routine goes on: with the first one stopped, a new free barrel reaches its receiver.
  activations[0].first->Deactivate(activations[0].second);
  world.Fill(source, barrel, 1);
  world.advance(1.2);
  EXPECT_EQ(receivers[0]->productCount(), 1);
  EXPECT_EQ(receivers[1]->productCount(), 1);
  ASSERT_EQ(source->productCount(), 1);
  EXPECT_EQ(source->products[0].get(), reserved);
}

INSTANTIATE_TEST_SUITE_P(Races, ItemTakenDuringTheWait,
                         ::testing::Values(RaceRow{"TwoCarriersAtOneOutlet", true},
                                           RaceRow{"TwoZonesAtOneCarrier", false}),
                         [](const ::testing::TestParamInfo<RaceRow>& info) { return std::string(info.param.name); });

// A repeated Activate without Deactivate keeps one routine, and the one Deactivate stops it.
TEST_F(Zones, SecondActivateReplacesTheRunningRoutine) {
  ProductContainerBase* carrier = world.MakeCarrier("Carrier", {20, 0, 0}, 10);
  ProductAllocaterBase* zone = world.MakeTransferZone("Outlet", {0, 0, 0}, Z(true, false, true, 10), {barrel});
  world.Fill(zone->container.get(), barrel, 8);

  zone->Activate(carrier->gameObject());
  zone->Activate(carrier->gameObject());
  world.advance(0.35);
  EXPECT_EQ(carrier->productCount(), 1);
  EXPECT_EQ(zone->containersDict.size(), 1u);

  zone->Deactivate(carrier->gameObject());
  world.advance(2);
  EXPECT_EQ(carrier->productCount(), 1);
  EXPECT_EQ(zone->container->productCount(), 7);
  EXPECT_TRUE(zone->containersDict.empty());
}

TEST_F(Zones, CarrierWithoutContainerIsIgnored) {
  GameObject* bare = world.Create("Bare");
  ProductAllocaterBase* zone = world.MakeTransferZone("Source", {0, 0, 0}, Z(false, false, true), {barrel});
  zone->Activate(bare);
  EXPECT_TRUE(zone->containersDict.empty());
  zone->Deactivate(bare);  // nothing to stop
  world.advance(1);
  EXPECT_TRUE(zone->gameObject()->children().empty()) << "no routine made anything";
}

// The shop's crews: an outlet is made known to the crews carrying its kinds, and an intake that fills up
// releases its request from them.
TEST_F(Zones, ShopCrewsLearnOutletsAndLoseRequestsOfAFullIntake) {
  GameObject* shopObj = world.Create("Shop");
  shopObj->AddComponent<Base::ShopBase>();
  auto makeCrew = [&](const char* name, ProductDefinitionBase* kind) {
    auto* crew = world.Create(name, shopObj)->AddComponent<Base::ActorManagerBase>();
    crew->productDefinitions = {kind};
    return crew;
  };
  Base::ActorManagerBase* barrelCrew = makeCrew("BarrelCrew", barrel);
  Base::ActorManagerBase* tireCrew = makeCrew("TireCrew", tire);
  GameObject* elsewhere = world.Create("OtherShop");
  elsewhere->AddComponent<Base::ShopBase>();
  auto* strangerCrew = world.Create("StrangerCrew", elsewhere)->AddComponent<Base::ActorManagerBase>();
  strangerCrew->productDefinitions = {barrel};

  ProductAllocaterBase* outlet = world.MakeTransferZone("Outlet", {0, 0, 0}, Z(true, false, true), {barrel}, shopObj);
  ProductAllocaterBase* intake = world.MakeTransferZone("Intake", {5, 0, 0}, Z(true, true, false, 2), {barrel}, shopObj);
  // The zones told the crews when they were made; starting, the crews find the same outlets in their shop.
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_EQ(barrelCrew->supplyJobsPool.size(), 1u);
    EXPECT_EQ(barrelCrew->supplyJobsPool[0].get(), outlet->supplyJob.get());
    EXPECT_TRUE(tireCrew->supplyJobsPool.empty());
    EXPECT_TRUE(strangerCrew->supplyJobsPool.empty());
    world.step();
  }
  EXPECT_EQ(intake->actorManagers.size(), 1u);

  // Both crews had the intake's request pending; only the crew that serves it is told.
  for (auto* crew : {barrelCrew, tireCrew}) crew->demandJobsPool.emplace_back(intake->demandJob.get());
  ProductContainerBase* carrier = world.MakeCarrier("Carrier", {20, 0, 0}, 5);
  world.Fill(carrier, barrel, 3);
  intake->Activate(carrier->gameObject());
  world.advance(0.35);
  EXPECT_EQ(barrelCrew->demandJobsPool.size(), 1u) << "room left: the request stands";
  world.advance(0.6);
  EXPECT_EQ(intake->container->productCount(), 2);
  EXPECT_TRUE(barrelCrew->demandJobsPool.empty());
  EXPECT_EQ(tireCrew->demandJobsPool.size(), 1u);
}

// Each wait's ring is keyed by the object that receives or gives up stock: the zone (or its container) while
// taking, the carrier while giving. Leaving takes down only the carrier's ring; a taking ring runs out by itself.
// Neither way does the item move.
struct RingRow {
  const char* name;
  TransferZoneSetup zone;
  int carrierItems, stockItems;
  bool keyedByCarrier;
};

void PrintTo(const RingRow& r, std::ostream* os) { *os << r.name; }

TransferZoneSetup WithRings(TransferZoneSetup s) {
  s.progressRings = true;
  return s;
}

class ProgressRings : public CarriedKindsTest, public ::testing::WithParamInterface<RingRow> {};

TEST_P(ProgressRings, KeyedByTheRightObjectAndOnlyTheCarriersStopsOnLeaving) {
  const RingRow& row = GetParam();
  ProductContainerBase* carrier = world.MakeCarrier("Carrier", {20, 0, 0}, 5);
  world.Fill(carrier, barrel, row.carrierItems);
  ProductAllocaterBase* zone = world.MakeTransferZone("Zone", {0, 0, 0}, WithRings(row.zone), {barrel});
  if (ProductContainerBase* stock = zone->container.get()) world.Fill(stock, barrel, row.stockItems);
  ASSERT_NE(zone->productProgressCanvas.get(), nullptr);
  world.step();
  const int stockBefore = zone->container ? zone->container->productCount() : 0;

  zone->Activate(carrier->gameObject());
  world.advance(0.15);
  ASSERT_EQ(world.RingCount(zone), 1);
  GameObject* key = zone->productProgressCanvas->containersDict[0].first.get();
  EXPECT_EQ(key, row.keyedByCarrier ? carrier->gameObject() : zone->gameObject());

  zone->Deactivate(carrier->gameObject());
  world.step();
  EXPECT_EQ(world.RingCount(zone), row.keyedByCarrier ? 0 : 1);
  world.advance(0.3);
  EXPECT_EQ(world.RingCount(zone), 0) << "a full ring removes itself";
  EXPECT_EQ(carrier->productCount(), row.carrierItems);
  if (zone->container) EXPECT_EQ(zone->container->productCount(), stockBefore);
}

INSTANTIATE_TEST_SUITE_P(Table, ProgressRings,
                         ::testing::Values(RingRow{"Sink", Z(false, true, false), 2, 0, false},
                                           RingRow{"Intake", Z(true, true, false), 2, 0, false},
                                           RingRow{"Source", Z(false, false, true), 0, 0, true},
                                           RingRow{"Outlet", Z(true, false, true), 0, 2, true}),
                         [](const ::testing::TestParamInfo<RingRow>& info) { return std::string(info.param.name); });

// A routine lives with its host: the actor it serves, or the zone for everyone else.
struct HostRow {
  const char* name;
  bool actorCarrier;
  enum { DeactivateCarrier, DeactivateZone, DestroyZone } what;
};

void PrintTo(const HostRow& r, std::ostream* os) { *os << r.name; }

class RoutineHost : public CarriedKindsTest, public ::testing::WithParamInterface<HostRow> {};

TEST_P(RoutineHost, TransfersEndWithTheirHost) {
  const HostRow& row = GetParam();
  ProductContainerBase* carrier = world.MakeCarrier("Carrier", {20, 0, 0}, 10);
  if (row.actorCarrier) carrier->gameObject()->AddComponent<Base::ActorBase>();
  ProductAllocaterBase* zone = world.MakeTransferZone("Source", {0, 0, 0}, Z(false, false, true), {barrel});
  zone->Activate(carrier->gameObject());
  world.advance(0.35);
  ASSERT_EQ(carrier->productCount(), 1);

  world.advance(0.4);  // in the middle of the next wait
  switch (row.what) {
    case HostRow::DeactivateCarrier: carrier->gameObject()->SetActive(false); break;
    case HostRow::DeactivateZone: zone->gameObject()->SetActive(false); break;
    case HostRow::DestroyZone: world.scene->DestroyImmediate(zone->gameObject()); break;
  }
  world.advance(2);
  EXPECT_EQ(carrier->productCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, RoutineHost,
    ::testing::Values(HostRow{"ActorSwitchedOff", true, HostRow::DeactivateCarrier},
                      HostRow{"ZoneSwitchedOffServingThePlayer", false, HostRow::DeactivateZone},
                      HostRow{"ZoneDestroyedServingAnActor", true, HostRow::DestroyZone}),
    [](const ::testing::TestParamInfo<HostRow>& info) { return std::string(info.param.name); });

// Jobs answer from the container and zone beside them, and hand an actor over to the zone.
TEST_F(Zones, JobsReadTheirContainerAndForwardActorsToTheZone) {
  auto bareJobs = world.Create("Bare");
  auto* bareSupply = bareJobs->AddComponent<Main::ActorSupplyJob>();
  auto* bareDemand = bareJobs->AddComponent<Main::ActorDemandJob>();
  EXPECT_TRUE(bareSupply->Available()) << "a supply point without a container always offers";
  EXPECT_FALSE(bareDemand->Available()) << "a request without a container never accepts";
  EXPECT_FALSE(bareSupply->CheckProductDefinition(barrel));

  // Without a zone the kinds come from what the container holds, reserved or not.
  GameObject* pile = world.scene->CreateGameObject("Pile", nullptr, false);
  ProductContainerBase* pileStock = world.AddStack(pile, 2);
  auto* pileSupply = pile->AddComponent<Main::ActorSupplyJob>();
  auto* pileDemand = pile->AddComponent<Main::ActorDemandJob>();
  world.scene->Attach(pile, nullptr);
  EXPECT_FALSE(pileSupply->Available());
  EXPECT_TRUE(pileDemand->Available());
  world.Fill(pileStock, tire, 2);
  GameObject* reserver = world.Create("Reserver");
  pileStock->ReserveProduct(0, reserver);
  pileStock->ReserveProduct(1, reserver);
  EXPECT_TRUE(pileSupply->Available());
  EXPECT_FALSE(pileDemand->Available()) << "full";
  EXPECT_TRUE(pileDemand->CheckProductDefinition(tire));
  EXPECT_FALSE(pileDemand->CheckProductDefinition(barrel));

  // With a zone its list decides, and an actor handed to the job is served by the zone.
  ProductAllocaterBase* outlet = world.MakeTransferZone("Outlet", {0, 0, 0}, Z(true, false, true), {barrel});
  world.Fill(outlet->container.get(), tire, 1);
  auto* job = static_cast<Main::ActorSupplyJob*>(outlet->supplyJob.get());
  EXPECT_EQ(job->allocater.get(), outlet);
  EXPECT_TRUE(job->CheckProductDefinition(barrel));
  EXPECT_FALSE(job->CheckProductDefinition(tire)) << "held but not listed";
  world.Fill(outlet->container.get(), barrel, 3);
  ProductContainerBase* worker = world.MakeCarrier("Worker", {20, 0, 0}, 5, "Untagged");
  auto* actor = worker->gameObject()->AddComponent<Base::ActorBase>();
  job->Activate(actor);
  world.advance(0.95);
  EXPECT_EQ(worker->productCount(), 2);
  job->Deactivate(actor);
  world.advance(2);
  EXPECT_EQ(worker->productCount(), 2);
}

}  // namespace
}  // namespace transfer_test
