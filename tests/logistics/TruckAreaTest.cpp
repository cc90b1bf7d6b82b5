#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/MoneyStackerGeneric.h"
#include "framework/main/products/ProductContainer.h"
#include "logistics/TruckArea.h"
#include "platform/json/FieldJson.h"
#include "platform/store/KeyValueStore.h"
#include "support/GameWorld.h"

using Velmor::Engines::Dravik::Base::ProductContainerSaveData;
using Velmor::Engines::Dravik::Main::ProductContainer;

namespace {

constexpr float kPrice = 250;

// A truck area as the level builds it: the load's container, the pile, the truck and its two marks 20 apart.
class Truck : public ::testing::Test {
 protected:
  void SetUp() override {
    barrel = world.Kind("FuelBarrel");
    GameObject* root = world.Create("TruckArea");
    GameObject* load = world.Create("Load", root);
    container = load->AddComponent<ProductContainer>();
    container->isPermanent = true;
    GameObject* pile = world.Create("TruckMoneyPile", root);
    pile->transform()->setPosition({0, 0, -5});
    money = pile->AddComponent<MoneyStackerGeneric>();
    GameObject* start = world.Create("TruckStart", root);
    GameObject* end = world.Create("TruckEnd", root);
    end->transform()->setPosition({20, 0, 0});
    GameObject* truckObj = world.Create("Truck", root);
    area = root->AddComponent<TruckArea>();
    area->MoneyStackerGeneric = money;
    area->truck = truckObj->transform();
    area->truckStartTransform = start->transform();
    area->truckEndTransform = end->transform();
    world.step();
  }

  void Stack(int n) { GameWorld::Fill(container, barrel, n); }
  float truckX() { return area->truck->position().x; }
  // What the save holds: products in the stored container and money in the stored pile.
  int storedProducts() {
    ProductContainerSaveData data;
    std::string key = container->storageKey();
    if (!Store::Get().HasKey(key)) return 0;
    EXPECT_TRUE(RecordFromJsonText(data, Store::Get().GetString(key), nullptr));
    return static_cast<int>(data.productItems.size());
  }
  int storedMoney() { return money->totalMoney(); }

  GameWorld world;
  GameWorld::ProductDefinition* barrel = nullptr;
  ProductContainer* container = nullptr;
  MoneyStackerGeneric* money = nullptr;
  TruckArea* area = nullptr;
};

TEST_F(Truck, SevenProductsWaitTheEighthStartsASaleWithinASecond) {
  Stack(7);
  world.advance(5);
  EXPECT_TRUE(area->_truckAvailable);
  EXPECT_EQ(area->soldProducts(), 0);
  EXPECT_EQ(container->productCount(), 7);
  EXPECT_FLOAT_EQ(truckX(), 0);

  Stack(1);
  double waited = 0;
  while (area->_truckAvailable && waited < 2) {
    world.step();
    waited += TestWorld::kFrame;
  }
  EXPECT_FALSE(area->_truckAvailable);
  EXPECT_LE(waited, 1.0 + TestWorld::kFrame);
}

// Eight products pay 2000: the bills show sixteen instalments of 125, 0.1 s apart, while the save takes each
// product's whole 250 in the frame it leaves the container. At every frame the save holds each product once:
// in the container or paid, never both, never half paid.
TEST_F(Truck, ALoadOfEightPays2000InSixteenInstalmentsAndTheSaveNeverHoldsAProductTwice) {
  Stack(8);
  std::vector<int> shownSteps, storedSteps;
  std::vector<double> shownAt;
  int shown = money->shownMoney(), stored = storedMoney();
  double t = 0;
  for (int frame = 0; frame < 4 * 60; ++frame) {
    world.step();
    t += TestWorld::kFrame;
    if (money->shownMoney() != shown) {
      shownSteps.push_back(money->shownMoney() - shown);
      shownAt.push_back(t);
      shown = money->shownMoney();
    }
    if (storedMoney() != stored) {
      storedSteps.push_back(storedMoney() - stored);
      stored = storedMoney();
    }
    ASSERT_EQ(storedMoney() % static_cast<int>(kPrice), 0) << "half paid at " << t << " s";
    ASSERT_EQ(storedProducts() + storedMoney() / static_cast<int>(kPrice), 8) << "at " << t << " s";
  }
  EXPECT_EQ(shownSteps, std::vector<int>(16, 125));
  EXPECT_EQ(storedSteps, std::vector<int>(8, 250));
  ASSERT_EQ(shownAt.size(), 16u);
  for (size_t i = 1; i < shownAt.size(); ++i) EXPECT_NEAR(shownAt[i] - shownAt[i - 1], 0.1, 0.02) << i;
  EXPECT_EQ(storedMoney(), 2000);
  EXPECT_EQ(area->soldProducts(), 8);
  EXPECT_EQ(container->productCount(), 0);
}

// The sale's timeline at several frame rates: out for 4.6 s (1.6 s payout + 3 s), back over 5 s, and the next
// load, stacked while the truck was away, waits until the area is free again at 9.6 s.
class TruckAtFrameRate : public Truck, public ::testing::WithParamInterface<float> {};

TEST_P(TruckAtFrameRate, ALoadStackedWhileAwayWaitsUntilTheTruckIsBackAndFiveSecondsHavePassed) {
  const float dt = GetParam();
  auto run = [&](double seconds) {
    for (double s = 0; s < seconds - 1e-9; s += dt) world.step(1, dt);
  };
  Stack(8);
  for (int i = 0; i < 2000 && area->_truckAvailable; ++i) world.step(1, dt);
  ASSERT_FALSE(area->_truckAvailable);  // times below count from here
  run(1.7);                             // 1.7 s: the payout is over
  EXPECT_EQ(storedMoney(), 2000);
  Stack(8);  // the next load, while the truck is away
  run(2.8);  // 4.5 s: nearly out
  float farOut = truckX();
  EXPECT_GT(farOut, 15.f);
  run(0.3);  // 4.8 s: it has turned back before reaching the end
  EXPECT_LT(truckX(), farOut);
  EXPECT_EQ(storedMoney(), 2000);
  EXPECT_EQ(container->productCount(), 8);
  run(4.6);  // 9.4 s: still blocked
  EXPECT_FALSE(area->_truckAvailable);
  EXPECT_EQ(storedMoney(), 2000);
  EXPECT_NEAR(truckX(), 0.f, 0.5f);
  run(1.4);  // 10.8 s: free at 9.6 s, and the watch has looked again at 10 s: the second load sells
  EXPECT_GT(storedMoney(), 2000);
  run(2);
  EXPECT_EQ(storedMoney(), 4000);
  EXPECT_EQ(container->productCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rates, TruckAtFrameRate, ::testing::Values(1.f / 30, 1.f / 60, 1.f / 375));

TEST_F(Truck, ProductsStackedDuringThePayoutArePaidThoseAfterItStayForTheNextLoad) {
  Stack(8);
  world.advance(1.0);  // the sale has started: the payout runs
  ASSERT_FALSE(area->_truckAvailable);
  while (storedMoney() == 0) world.step();
  Stack(1);  // during the payout
  world.advance(2.5);
  EXPECT_EQ(storedMoney(), 9 * 250);
  Stack(1);  // after the payout, before the truck turns back
  world.advance(12);
  EXPECT_EQ(storedMoney(), 9 * 250);
  EXPECT_EQ(container->productCount(), 1);
  EXPECT_EQ(storedProducts(), 1);
  EXPECT_TRUE(area->_truckAvailable);
}

// The sold products ride away on the truck and are gone when it turns back; nothing is left on the ground.
TEST_F(Truck, SoldProductsLeaveWithTheTruck) {
  Stack(8);
  world.advance(3);
  int riding = 0;
  for (int i = 0; i < area->truck->childCount(); ++i)
    riding += area->truck->GetChild(i)->gameObject()->GetComponent<GameWorld::ProductItem>() != nullptr;
  EXPECT_EQ(riding, 8);
  world.advance(3);
  EXPECT_EQ(area->truck->childCount(), 0);
}

// Without a pile nothing is sold: the products are not taken away unpaid.
TEST_F(Truck, WithoutAPileNothingLeaves) {
  area->MoneyStackerGeneric = nullptr;
  Stack(8);
  world.advance(3);
  EXPECT_TRUE(area->_truckAvailable);
  EXPECT_EQ(container->productCount(), 8);
}

}  // namespace
