// The coffee table's visit, on a shop built in code: a crew, a counter (a stock the waiters fetch from), tables
// with their plate, order bubble, chair and money pile, and the promotion shelf.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "economy/CoffeeShop.h"
#include "economy/CustomerCoffeeTableLifeCycle.h"
#include "economy/MoneyStackerGeneric.h"
#include "framework/main/actors/ActorRequester.h"
#include "framework/main/buildings/ProductProgressCanvas.h"
#include "platform/scene/Instantiate.h"
#include "platform/time/Time.h"
#include "support/ActorWorld.h"
#include "support/LogCapture.h"

namespace actor_world {
namespace {

using Base::ActorBase;
using Base::ProductAllocaterBase;
using Base::ProductContainerBase;
using Base::ProductDefinitionBase;

class CoffeeTable : public ::testing::Test {
 protected:
  CoffeeTable() {
    coffee = Priced("Coffee", 40);
    donut = Priced("Donut", 60);
    roll = w.MakeKind("Roll");
    GameObject* g = w.world.scene->CreateGameObject("CoffeeShop", nullptr, false);
    shop = g->AddComponent<CoffeeShop>();
    GameObject* door = w.world.scene->CreateGameObject("Door", g->transform(), false);
    door->transform()->setLocalPosition({0, 0, -12});
    w.world.scene->Attach(g, nullptr);
    w.shop = g;
    doorAt = door->transform();
  }

  ProductDefinitionBase* Priced(const std::string& name, int price) {
    auto kind = std::make_unique<Main::PricedProductDefinition>();
    kind->name = name;
    kind->price = price;
    kind->productItemPrefab.live = w.itemTemplate;
    w.kinds.push_back(std::move(kind));
    return w.kinds.back().get();
  }

  // A table as the level builds it: plate (one place), request, transfer zone listing the menu, chair 1 south
  // of it, order bubble, and a money pile of the level's kind.
  CustomerCoffeeTableLifeCycle* MakeTable(const std::string& name, Vec3 at, std::vector<ProductDefinitionBase*> menu) {
    Scene& s = *w.world.scene;
    GameObject* g = s.CreateGameObject(name, nullptr, false);
    g->transform()->setPosition(at);
    g->AddComponent<Main::SimpleProductContainerSequencer>()->capactiy = 1;
    g->AddComponent<Main::ProductContainer>();
    g->AddComponent<Main::ActorDemandJob>();
    g->AddComponent<Main::ProductAllocater>()->definitions = std::move(menu);
    GameObject* chair = s.CreateGameObject("Chair", g->transform(), false);
    chair->transform()->setLocalPosition({0, 0, -1});
    GameObject* bubble = s.CreateGameObject("Bubble", g->transform(), false);
    auto* canvas = bubble->AddComponent<Main::ProductProgressCanvas>();
    auto* table = g->AddComponent<CustomerCoffeeTableLifeCycle>();
    table->chairNode = chair->transform();
    table->productProgressCanvas = canvas;
    table->promotionDefinition = roll;
    s.Attach(g, w.shop->transform());
    Instantiate(TemplateRef{"station/MoneyPile", {}}, g->transform())->name = "Pile_" + name;
    return table;
  }

  // The counter: a stock of `kind` the waiters fetch from, starting with `count` items.
  ProductContainerBase* MakeCounter(Vec3 at, ProductDefinitionBase* kind, int count) {
    GameObject* g = w.world.scene->CreateGameObject("Counter", nullptr, false);
    g->transform()->setPosition(at);
    g->AddComponent<Main::SimpleProductContainerSequencer>()->capactiy = 10;
    auto* stock = g->AddComponent<Main::ProductContainer>();
    g->AddComponent<Main::ActorSupplyJob>();
    g->AddComponent<Main::ProductAllocater>()->definitions = {kind};
    w.world.scene->Attach(g, w.shop->transform());
    ActorWorld::Fill(stock, kind, count);
    return stock;
  }

  // The promotion shelf: customers (DemanderActor) are handed its items, one per `supplyDuration`.
  ProductContainerBase* MakeShelf(Vec3 at, int rolls, float supplyDuration = 0.3f) {
    GameObject* g = w.world.scene->CreateGameObject("PromotionShelf", nullptr, false);
    g->transform()->setPosition(at);
    g->AddComponent<Main::SimpleProductContainerSequencer>()->capactiy = 4;
    auto* stock = g->AddComponent<Main::ProductContainer>();
    g->AddComponent<Main::ActorDemandJob>();
    g->AddComponent<Main::ActorSupplyJob>();
    auto* zone = g->AddComponent<Main::ProductAllocater>();
    zone->definitions = {roll};
    zone->supplyDuration = supplyDuration;
    w.world.scene->Attach(g, w.shop->transform());
    shop->promotionShelf = zone;
    ActorWorld::Fill(stock, roll, rolls);
    return stock;
  }

  Ref<ActorBase> Customer() {
    GameObject* g = Instantiate(TemplateRef{"actors/Customer", {}}, doorAt.get());
    return Ref<ActorBase>(g->GetComponent<ActorBase>());
  }
  static int Carried(const Ref<ActorBase>& c) {
    auto* hands = c ? c->gameObject()->GetComponent<ProductContainerBase>() : nullptr;
    return hands ? hands->productCount() : 0;
  }
  static MoneyStackerGeneric* Pile(CustomerCoffeeTableLifeCycle* t) {
    return t->gameObject()->GetComponentInChildren<MoneyStackerGeneric>();
  }
  static ProductAllocaterBase* Zone(CustomerCoffeeTableLifeCycle* t) { return t->allocater.get(); }

  ActorWorld w;
  CoffeeShop* shop = nullptr;
  Ref<Transform> doorAt;
  ProductDefinitionBase* coffee = nullptr;
  ProductDefinitionBase* donut = nullptr;
  ProductDefinitionBase* roll = nullptr;
};

TEST_F(CoffeeTable, AWholeVisitFirstWaiterOrderMealPaidTableFreeAndEmptyShelf) {
  Main::ActorManager* crew = w.MakeCrew({coffee, donut}, 0, {6, 0, 0});
  MakeCounter({4, 0, 3}, coffee, 5);
  MakeCounter({5, 0, 3}, donut, 5);
  MakeShelf({-4, 0, -4}, 0);
  CustomerCoffeeTableLifeCycle* table = MakeTable("Table", {0, 0, 0}, {coffee, donut});
  w.world.step();
  EXPECT_EQ(table->productsMenu, (std::vector<ProductDefinitionBase*>{coffee, donut}));
  EXPECT_TRUE(Zone(table)->definitions.empty()) << "between visits the table accepts nothing";
  ASSERT_TRUE(table->IsRequesting());

  Ref<ActorBase> customer = Customer();
  table->Begin(customer.get());
  EXPECT_EQ(crew->actors.size(), 1u) << "the first customer of an empty crew brings one waiter";
  EXPECT_FALSE(table->IsRequesting());

  ASSERT_TRUE(w.RunUntil([&] { return table->orderedProduct != nullptr; }, 15));
  ProductDefinitionBase* order = table->orderedProduct;
  EXPECT_EQ(Zone(table)->definitions, (std::vector<ProductDefinitionBase*>{order})) << "only the ordered product";
  EXPECT_TRUE(table->productProgressCanvas->gameObject()->activeSelf()) << "the order shows in the bubble";
  EXPECT_EQ(crew->actors.size(), 1u) << "one waiter only";

  ASSERT_TRUE(w.RunUntil([&] { return table->container->HasProduct(order); }, 30)) << "the waiter brings the order";
  EXPECT_TRUE(Zone(table)->definitions.empty());
  EXPECT_FALSE(table->productProgressCanvas->gameObject()->activeSelf());
  EXPECT_EQ(Pile(table)->totalMoney(), 0) << "paid when the customer stands up, not before";

  // Eating takes 2 s; the table is free the moment the customer stands up, and the meal is paid then.
  w.world.advance(1.9);
  EXPECT_FALSE(table->IsRequesting());
  ASSERT_TRUE(w.RunUntil([&] { return table->IsRequesting(); }, 0.3));
  const int price = order == coffee ? 40 : 60;
  EXPECT_EQ(Pile(table)->totalMoney(), price);
  EXPECT_EQ(table->container->productCount(), 0) << "the meal is eaten";
  ASSERT_TRUE(customer) << "the table is free before its customer has left";

  // At an empty shelf the customer pauses and leaves with nothing.
  int carriedMost = 0;
  ASSERT_TRUE(w.RunUntil(
      [&] {
        carriedMost = std::max(carriedMost, Carried(customer));
        return !customer;
      },
      40));
  EXPECT_EQ(carriedMost, 0);
  EXPECT_EQ(Pile(table)->totalMoney(), price) << "one meal, paid once";
}

TEST_F(CoffeeTable, AWaitingCustomerIsServedAfterTheCounterIsRefilled) {
  // The waiter finds no stock and is released without the crew asking again; the table asks every second,
  // so the order is served once there is coffee again.
  Main::ActorManager* crew = w.MakeCrew({coffee}, 1, {6, 0, 0});
  ProductContainerBase* counter = MakeCounter({4, 0, 3}, coffee, 0);
  CustomerCoffeeTableLifeCycle* table = MakeTable("Table", {0, 0, 0}, {coffee});
  w.world.step();
  table->Begin(Customer().get());
  ASSERT_TRUE(w.RunUntil([&] { return table->orderedProduct != nullptr; }, 15));
  w.world.advance(8);
  EXPECT_EQ(table->container->productCount(), 0);
  EXPECT_TRUE(crew->actors[0]->isFree() || crew->IsPending(table->GetComponent<Base::ActorDemandJobBase>()));
  ActorWorld::Fill(counter, coffee, 2);
  EXPECT_TRUE(w.RunUntil([&] { return table->container->HasProduct(coffee); }, 20));
}

TEST_F(CoffeeTable, ADroppedRequestIsAskedForAgainWithinASecond) {
  Main::ActorManager* crew = w.MakeCrew({coffee}, 1, {6, 0, 0});
  MakeCounter({4, 0, 3}, coffee, 5);
  CustomerCoffeeTableLifeCycle* table = MakeTable("Table", {0, 0, 0}, {coffee});
  w.world.step();
  // Keep the only waiter busy elsewhere, so the request stays pending; then lose it as a full pool would.
  auto* job = table->GetComponent<Base::ActorDemandJobBase>();
  ProductAllocaterBase* other = w.MakeIntake("Elsewhere", {20, 0, 20}, 5, {coffee});
  crew->actors[0]->demandJob = other->demandJob.get();
  table->Begin(Customer().get());
  ASSERT_TRUE(w.RunUntil([&] { return crew->IsPending(job); }, 15));
  crew->demandJobsPool.clear();
  EXPECT_TRUE(w.RunUntil([&] { return crew->IsPending(job); }, 1.1)) << "asked again";
  crew->actors[0]->demandJob = job;
  crew->demandJobsPool.clear();
  w.world.advance(2);
  EXPECT_FALSE(crew->IsPending(job)) << "a request a waiter holds is not asked for twice";
}

// A table that could never serve: no customer is sent to it, and one that comes anyway leaves at once
// instead of sitting for ever (and holding a place of the requester's limit).
struct Unservable {
  const char* what;
  bool menu;
  bool crew;
};
class UnservableTable : public CoffeeTable, public ::testing::WithParamInterface<Unservable> {};

TEST_P(UnservableTable, TakesNoCustomerAndSendsAStrayOneAway) {
  const Unservable& c = GetParam();
  Main::ActorManager* crew = c.crew ? w.MakeCrew({coffee}, 0, {6, 0, 0}) : nullptr;
  MakeCounter({4, 0, 3}, coffee, 5);
  LogCapture log;
  CustomerCoffeeTableLifeCycle* table =
      MakeTable("Table", {0, 0, 0}, c.menu ? std::vector<ProductDefinitionBase*>{coffee} : std::vector<ProductDefinitionBase*>{});
  w.world.step();
  EXPECT_FALSE(table->IsRequesting());
  Ref<ActorBase> customer = Customer();
  table->Begin(customer.get());
  w.world.step();
  EXPECT_FALSE(customer) << "the customer left";
  EXPECT_TRUE(table->isAvailable);
  if (crew) EXPECT_TRUE(crew->actors.empty()) << "nobody was served, nobody hired";
  EXPECT_TRUE(log.Has("[COFFEE]"));
}

INSTANTIATE_TEST_SUITE_P(Cases, UnservableTable,
                         ::testing::Values(Unservable{"EmptyMenu", false, true}, Unservable{"NoCrew", true, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(CoffeeTable, ACustomerGoneMidVisitFreesTheTableAndTheMealServesTheNextOne) {
  Main::ActorManager* crew = w.MakeCrew({coffee, donut}, 1, {6, 0, 0});
  CustomerCoffeeTableLifeCycle* table = MakeTable("Table", {0, 0, 0}, {coffee, donut});
  w.world.step();
  auto* job = table->GetComponent<Base::ActorDemandJobBase>();
  Ref<ActorBase> first = Customer();
  table->Begin(first.get());
  ASSERT_TRUE(w.RunUntil([&] { return crew->IsPending(job) || !crew->actors[0]->isFree(); }, 15));
  ::Destroy(first->gameObject());
  w.world.step(2);
  EXPECT_TRUE(table->IsRequesting()) << "free again";
  EXPECT_TRUE(Zone(table)->definitions.empty()) << "the order is called off";
  EXPECT_FALSE(crew->IsPending(job));
  EXPECT_FALSE(table->productProgressCanvas->gameObject()->activeSelf());

  // A donut that reached the plate all the same (or was kept over a restart) is what the next customer has,
  // at once, and it is paid for: nothing brought is lost.
  ActorWorld::Fill(table->container.get(), donut, 1);
  Ref<ActorBase> second = Customer();
  table->Begin(second.get());
  ASSERT_TRUE(w.RunUntil([&] { return table->orderedProduct != nullptr; }, 15));
  EXPECT_EQ(table->orderedProduct, donut);
  ASSERT_TRUE(w.RunUntil([&] { return table->IsRequesting(); }, 3));
  EXPECT_EQ(Pile(table)->totalMoney(), 60);
}

TEST_F(CoffeeTable, RegisteredWhileEnabledAndFreeAgainAfterBeingSwitchedOffMidVisit) {
  auto* requester = w.shop->AddComponent<Main::ActorRequester>();
  requester->actorPrefab = TemplateRef{"actors/Customer", {}};
  requester->spawnTransform = doorAt.get();
  requester->waitTime = 1000;  // the test hands customers over itself
  w.MakeCrew({coffee}, 1, {6, 0, 0});
  MakeCounter({4, 0, 3}, coffee, 0);
  CustomerCoffeeTableLifeCycle* table = MakeTable("Table", {0, 0, 0}, {coffee});
  w.world.step();
  auto registered = [&] {
    return std::count_if(requester->actorLifeCycles.begin(), requester->actorLifeCycles.end(),
                         [&](const Ref<Base::ActorLifeCycleBase>& l) { return l.get() == table; });
  };
  EXPECT_EQ(registered(), 1);
  EXPECT_EQ(table->requester.get(), requester);
  EXPECT_EQ(table->ownerShop.get(), shop);

  // The requester's first attempt comes at the end of the first frame.
  ASSERT_TRUE(w.RunUntil([&] { return table->customer() != nullptr; }, 1));
  Ref<ActorBase> customer = table->customer();
  ASSERT_TRUE(w.RunUntil([&] { return table->orderedProduct != nullptr; }, 15));
  table->gameObject()->SetActive(false);
  w.world.step();
  EXPECT_EQ(registered(), 0);
  EXPECT_FALSE(customer) << "its customer is gone";
  table->gameObject()->SetActive(true);
  w.world.step();
  EXPECT_EQ(registered(), 1) << "registered once, again";
  EXPECT_TRUE(table->IsRequesting());
  EXPECT_TRUE(Zone(table)->definitions.empty());
}

TEST_F(CoffeeTable, TwoCustomersAtOneLastPromotionOneGetsItTheOtherLeaves) {
  // Two customers leave through the shelf side by side while handing over takes 4 s: both wait for the same
  // roll. The one who does not get it must not wait for ever (it would also hold a place of the requester's
  // limit and stop the spawning).
  ProductContainerBase* shelf = MakeShelf({-4, 0, -4}, 1, 4.0f);
  std::vector<Ref<ActorBase>> leaving;
  for (float x : {-4.2f, -3.8f}) {
    Ref<ActorBase> c = Customer();
    GameObject* g = c->gameObject();
    g->AddComponent<Main::SimpleProductContainerSequencer>()->capactiy = 1;
    c->container = g->AddComponent<Main::ProductContainer>();
    g->transform()->setPosition({x, 0, -4});
    c->SetCoroutine(CustomerCoffeeTableLifeCycle::LeaveCR(c, shop->promotionShelf, roll, {0, 0, -12}), true);
    leaving.push_back(c);
  }
  int most[2] = {0, 0};
  ASSERT_TRUE(w.RunUntil(
      [&] {
        for (int i = 0; i < 2; ++i) most[i] = std::max(most[i], Carried(leaving[i]));
        return !leaving[0] && !leaving[1];
      },
      30))
      << "neither waits for ever";
  EXPECT_EQ(most[0] + most[1], 1) << "one roll, one customer";
  EXPECT_EQ(shelf->productCount(), 0);
}

// Eating lasts waitTimeOnTable seconds whatever the frame rate: from the meal reaching the plate to the table
// being free again.
class CoffeeTablePace : public CoffeeTable, public ::testing::WithParamInterface<float> {};

TEST_P(CoffeeTablePace, EatingTakesTwoSecondsAtAnyFrameRate) {
  const float dt = GetParam();
  w.MakeCrew({coffee}, 1, {6, 0, 0});
  MakeCounter({4, 0, 3}, coffee, 5);
  CustomerCoffeeTableLifeCycle* table = MakeTable("Table", {0, 0, 0}, {coffee});
  w.world.step(1, dt);
  table->Begin(Customer().get());
  double served = -1, free = -1;
  for (int i = 0; i < static_cast<int>(60 / dt) && free < 0; ++i) {
    w.world.step(1, dt);
    if (served < 0 && table->container->HasProduct(coffee)) served = Time::timePrecise();
    if (served >= 0 && table->IsRequesting()) free = Time::timePrecise();
  }
  ASSERT_GE(served, 0);
  ASSERT_GE(free, 0);
  EXPECT_NEAR(free - served, 2.0, 2.0 * dt + 1e-3);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, CoffeeTablePace, ::testing::Values(1.0f / 30, 1.0f / 60, 1.0f / 240));

}  // namespace
}  // namespace actor_world
