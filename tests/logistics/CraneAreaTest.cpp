#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/GameSounds.h"
#include "core/MainHud.h"
#include "core/UnlockRequests.h"
#include "economy/MoneyStackerGeneric.h"
#include "framework/main/products/ProductContainer.h"
#include "logistics/CraneArea.h"
#include "platform/json/FieldJson.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Text.h"
#include "services/MyAdManager.h"
#include "services/TreasureChest.h"
#include "support/GameWorld.h"
#include "support/LogCapture.h"

using Velmor::Engines::Dravik::Base::ProductContainerBase;
using Velmor::Engines::Dravik::Base::ProductContainerSaveData;
using Velmor::Engines::Dravik::Main::PricedProductDefinition;
using Velmor::Engines::Dravik::Main::ProductContainer;

namespace {

// What the camera was asked to show, in order.
std::vector<GameObject*>& Visits() {
  static std::vector<GameObject*> v;
  return v;
}
void RecordVisit(GameObject* area) { Visits().push_back(area); }

// A harbour as the level builds it: the drop zone first below the area, the pile, the crane's nodes and markers,
// the ships' three poses, ship templates with a hold, and the chest's template and place; a game manager shows
// the announcement. Default timings (8 s in, 3.5 s a lift).
class Harbour : public ::testing::Test {
 protected:
  void SetUp() override {
    MyAdManager::Reset();
    Visits().clear();
    UnlockRequests::Serve(&RecordVisit);
    green = Priced("GreenBarrel", 120);
  }
  void TearDown() override { UnlockRequests::Serve(nullptr); }

  PricedProductDefinition* Priced(const std::string& name, int price) {
    GameObject* proto = world.Create(name + "Template");
    proto->transform()->setLocalPosition({100, 0, 0});
    auto kind = std::make_unique<PricedProductDefinition>();
    kind->name = name;
    kind->price = price;
    kind->productItemPrefab = TemplateRef{"", proto};
    kinds.push_back(std::move(kind));
    return static_cast<PricedProductDefinition*>(kinds.back().get());
  }

  GameObject* ShipTemplate(const std::string& name, bool withHold) {
    GameObject* t = world.Create(name);
    t->transform()->setLocalPosition({0, -50, 0});
    if (withHold) world.Create("Hold", t)->AddComponent<ProductContainer>();
    return t;
  }

  // Components set first, then one frame: the area starts as in the level.
  void Build(bool holds = true) {
    GameObject* hud = world.Create("HUD");
    hud->AddComponent<MainHud>()->moneyText = world.Create("Money", hud)->AddComponent<Text>();
    GameObject* gm = world.Create("GameManager");
    warning = world.Create("Warning", gm)->AddComponent<Text>();
    gm->AddComponent<GameManager>()->warningText = warning;

    root = world.Create("Harbour");
    GameObject* drop = world.Create("DropZone", root);
    dropZone = drop->AddComponent<ProductContainer>();
    dropZone->isPermanent = true;
    pile = world.Create("HarbourMoneyPile", root)->AddComponent<MoneyStackerGeneric>();
    GameObject* rotator = world.Create("Rotator", root);
    rotator->transform()->setLocalPosition({0, 10, 0});
    GameObject* hook = world.Create("Hook", rotator);
    auto marker = [&](const char* name, GameObject* parent, Vec3 at, float yaw) {
      GameObject* g = world.Create(name, parent);
      g->transform()->setLocalPosition(at);
      g->transform()->setLocalEulerAngles({0, yaw, 0});
      return g->transform();
    };
    chestPlace = marker("ChestPlace", root, {4, 0, 7}, 0)->gameObject();
    area = root->AddComponent<CraneArea>();
    area->CraneRotator = rotator->transform();
    area->CraneHook = hook->transform();
    area->HookUpTransform = marker("HookUp", rotator, {0, -2, 9}, 0);
    area->HookDownTransform = marker("HookDown", rotator, {0, -8, 9}, 0);
    area->HookShipDownTransform = marker("HookShipDown", rotator, {0, -5, 9}, 0);
    area->RotatorDropZoneRotation = marker("RotatorDropZone", root, {}, 180);
    area->RotatorShipRotation = marker("RotatorShip", root, {}, 90);
    area->BarrelOnHookTransform = marker("BarrelOnHook", hook, {0, -1.5f, 0}, 0);
    area->ShipInitTransform = marker("ShipInit", root, {60, 0, -30}, -40);
    area->ShipParkedTransform = marker("ShipParked", root, {11, 0, 0}, 0);
    area->ShipLeftTransform = marker("ShipLeft", root, {60, 0, 40}, 50);
    area->ShipPrefab = TemplateRef{"", ShipTemplate("ShipTemplate", holds)};
    area->VipShip = TemplateRef{"", ShipTemplate("VipShipTemplate", holds)};
    GameObject* chest = world.Create("ChestTemplate");
    chest->transform()->setLocalPosition({0, -50, 0});
    chest->AddComponent<TreasureChest>();
    area->treasureChestPrefab = TemplateRef{"", chest};
    area->treasureChestInitTransform = chestPlace->transform();
    area->moneyStackerGeneric = pile;
    area->vipProbability = vipProbability;
    world.step();
  }

  // What the save holds: products in the stored drop zone.
  int storedProducts() {
    std::string key = dropZone->storageKey();
    if (!world.store().HasKey(key)) return 0;
    ProductContainerSaveData data;
    EXPECT_TRUE(RecordFromJsonText(data, world.store().GetString(key), nullptr));
    return static_cast<int>(data.productItems.size());
  }
  ProductContainerBase* hold() { return area->ActiveShipContainer.get(); }
  int inHold() { return hold() ? hold()->productCount() : -1; }
  // Runs frames until the condition holds; false after `seconds`.
  template <class F>
  bool RunUntil(F done, double seconds) {
    for (double t = 0; t < seconds; t += TestWorld::kFrame) {
      if (done()) return true;
      world.step();
    }
    return done();
  }

  // Kinds outlive the world's scene, whose items name them.
  std::vector<std::unique_ptr<Velmor::Engines::Dravik::Base::ProductDefinitionBase>> kinds;
  GameWorld world;
  PricedProductDefinition* green = nullptr;
  GameObject* root = nullptr;
  GameObject* chestPlace = nullptr;
  ProductContainer* dropZone = nullptr;
  MoneyStackerGeneric* pile = nullptr;
  CraneArea* area = nullptr;
  Text* warning = nullptr;
  float vipProbability = 0.9f;  // given to the area before it starts
};

// Which ships are VIP ships, by the count the new ship takes and vipProbability; the second one is announced,
// with the camera on the ship and then on the chest's place, and only the second.
struct VipCase {
  int before;  // "arrivedShipCount" at the start
  float probability;
  bool vip;
};

class HarbourShips : public Harbour, public ::testing::WithParamInterface<VipCase> {};

TEST_P(HarbourShips, TheFirstShipIsOrdinaryTheSecondVipAndOnlyTheSecondIsAnnounced) {
  const VipCase c = GetParam();
  world.store().SetInt(CraneArea::kArrivedShipCountKey, c.before);
  vipProbability = c.probability;
  Build();
  EXPECT_EQ(CraneArea::arrivedShipCount(), c.before + 1);
  EXPECT_EQ(area->isVip, c.vip);
  EXPECT_EQ(CraneArea::vipShipCount(), c.vip ? 1 : 0);
  GameObject* ship = area->ActiveShip.get();
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ(area->craneAreaState, CraneAreaState::ShipLeft);  // sailing in

  world.advance(7.9);
  EXPECT_EQ(area->craneAreaState, CraneAreaState::ShipLeft);
  EXPECT_EQ(area->currentTreasureChest.get(), nullptr);
  world.advance(0.2);  // parked 8 s after it was sent
  EXPECT_EQ(area->craneAreaState, CraneAreaState::ShipParked);
  EXPECT_NEAR(ship->transform()->position().x, 11, 1e-3);
  EXPECT_EQ(area->currentTreasureChest.get() != nullptr, c.vip);
  const bool announced = c.before + 1 == 2;
  EXPECT_EQ(warning->text == "VIP SHIP ARRIVED", announced);
  if (announced) {
    EXPECT_EQ(Visits(), (std::vector<GameObject*>{ship, chestPlace}));
  } else {
    EXPECT_TRUE(Visits().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, HarbourShips,
                         ::testing::Values(VipCase{0, 1.f, false},     // the first is never VIP
                                           VipCase{1, 0.001f, true},   // the second always is
                                           VipCase{1, 0.f, false},     // unless VIP ships are off
                                           VipCase{2, 0.f, false},     // later ones by chance
                                           VipCase{5, 1.f, true}));

// The chest a VIP ship brings stands at its place with the crane's amount, grows in over 0.4 s, and goes with
// the ship.
TEST_F(Harbour, AVipShipsChestStandsOnTheQuayWithTheCranesAmountAndLeavesWithTheShip) {
  world.store().SetInt(CraneArea::kArrivedShipCountKey, 1);
  Build();
  area->treasureMoneyAmount = 1500;
  area->shipCapacity = 1;
  world.advance(8.05);
  GameObject* chest = area->currentTreasureChest.get();
  ASSERT_NE(chest, nullptr);
  EXPECT_EQ(chest->transform()->parent(), nullptr);
  EXPECT_NEAR(Vec3::Distance(chest->transform()->position(), chestPlace->transform()->position()), 0, 1e-4);
  EXPECT_LT(chest->transform()->localScale().x, 0.5f);
  world.advance(0.4);
  EXPECT_NEAR(chest->transform()->localScale().x, 1, 1e-4);
  EXPECT_EQ(chest->GetComponent<TreasureChest>()->moneyAmount(), 1500);

  Ref<GameObject> kept = chest;
  GameWorld::Fill(dropZone, green, 1);
  ASSERT_TRUE(RunUntil([&] { return area->shipsSentAway() == 1; }, 5));
  world.advance(0.5);
  EXPECT_FALSE(kept);
}

// A ship with 14 products keeps loading; the 15th sends it away, and the next ship is created in that frame.
TEST_F(Harbour, AShipWithFourteenKeepsLoadingAtFifteenItLeavesAndTheNextIsCreatedAtOnce) {
  Build();
  GameWorld::Fill(dropZone, green, 17);
  Ref<GameObject> first = area->ActiveShip;
  ASSERT_TRUE(RunUntil([&] { return inHold() == 14; }, 8 + 14 * 3.7));
  world.advance(3);  // within the 15th lift
  EXPECT_EQ(area->ActiveShip.get(), first.get());
  EXPECT_EQ(area->shipsSentAway(), 0);
  ASSERT_TRUE(RunUntil([&] { return area->shipsSentAway() == 1; }, 1.5));
  EXPECT_NE(area->ActiveShip.get(), first.get());
  EXPECT_NE(area->ActiveShip.get(), nullptr);
  EXPECT_EQ(CraneArea::arrivedShipCount(), 2);
  EXPECT_EQ(area->loadedProducts(), 15);
  EXPECT_EQ(dropZone->productCount(), 2);
  // The loaded one sails on to its departure pose and goes; the next one sails in.
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetComponentInChildren<ProductContainerBase>()->productCount(), 15);
  world.advance(8.1);
  EXPECT_FALSE(first);
  EXPECT_EQ(area->craneAreaState, CraneAreaState::ShipParked);
}

// The winch is heard while a lift moves the hook, and not while the parked ship waits for a product.
TEST_F(Harbour, TheWinchWhirrsWhileTheHookMovesAndIsQuietWhileTheCraneWaits) {
  struct Winch : ISoundPlayer {
    int held = 0;
    Winch() { GameSounds::Install(this); }
    ~Winch() override { GameSounds::Install(nullptr); }
    void Play(const std::string&) override {}
    void Hold(const void*, const std::string& name, bool on) override { held += name == "crane_whirr" && on; }
  } winch;
  Build();
  ASSERT_TRUE(RunUntil([&] { return area->craneAreaState == CraneAreaState::ShipParked; }, 9));
  world.advance(1);
  winch.held = 0;
  world.advance(2);
  EXPECT_EQ(winch.held, 0) << "no product to lift";
  GameWorld::Fill(dropZone, green, 1);
  world.advance(1);
  EXPECT_GT(winch.held, 0) << "the hook swings to the drop zone";
  ASSERT_TRUE(RunUntil([&] { return inHold() == 1; }, 5));
  world.advance(1);
  winch.held = 0;
  world.advance(2);
  EXPECT_EQ(winch.held, 0) << "the lift is over";
}

// What a product pays: its whole price goes into the pile's stored amount in the frame it leaves the drop zone,
// and the bills show it in ten equal instalments 0.05 s apart, within 0.5 s, after it is in the hold. A price
// that is not a multiple of 10 pays 10 × ⌊price / 10⌋.
struct PriceCase {
  int price;
  int paid;
};

class HarbourPrices : public Harbour, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(HarbourPrices, TheWholePriceIsStoredWhenTheProductLeavesAndShownInTenInstalments) {
  const PriceCase c = GetParam();
  Build();
  PricedProductDefinition* kind = Priced("Good", c.price);
  GameWorld::Fill(dropZone, kind, 1);
  ASSERT_TRUE(RunUntil([&] { return dropZone->productCount() == 0; }, 10));
  EXPECT_EQ(pile->totalMoney(), c.paid);  // stored in the frame the hook takes it
  EXPECT_EQ(storedProducts(), 0);
  EXPECT_EQ(pile->shownMoney(), 0);
  std::vector<int> steps;
  std::vector<double> at;
  int shown = pile->shownMoney();
  bool inHoldAtFirst = false;
  for (double t = 0; t < 3; t += TestWorld::kFrame) {
    world.step();
    if (pile->shownMoney() != shown) {
      if (steps.empty()) inHoldAtFirst = inHold() == 1;
      steps.push_back(pile->shownMoney() - shown);
      at.push_back(t);
      shown = pile->shownMoney();
    }
  }
  EXPECT_EQ(pile->shownMoney(), c.paid);
  EXPECT_EQ(pile->totalMoney(), c.paid);
  if (c.paid == 0) return;
  EXPECT_TRUE(inHoldAtFirst);  // the bills come once the product is in the hold
  EXPECT_EQ(steps, std::vector<int>(10, c.paid / 10));
  ASSERT_EQ(at.size(), 10u);
  EXPECT_LE(at.back() - at.front(), 0.5);
  for (size_t i = 1; i < at.size(); ++i) EXPECT_NEAR(at[i] - at[i - 1], 0.05, 0.02) << i;
}

INSTANTIATE_TEST_SUITE_P(Prices, HarbourPrices,
                         ::testing::Values(PriceCase{120, 120}, PriceCase{250, 250}, PriceCase{25, 20},
                                           PriceCase{5, 0}));

// At every frame of a ship's loading the save holds each product once: in the drop zone or paid, never both.
TEST_F(Harbour, AtEveryFrameEachProductIsStoredInTheDropZoneOrPaidNeverBoth) {
  Build();
  GameWorld::Fill(dropZone, green, 5);
  for (double t = 0; t < 8 + 5 * 3.6 + 1; t += TestWorld::kFrame) {
    world.step();
    ASSERT_EQ(pile->totalMoney() % 120, 0) << t;
    ASSERT_EQ(storedProducts() + pile->totalMoney() / 120, 5) << "at " << t << " s";
  }
  EXPECT_EQ(pile->totalMoney(), 600);
  EXPECT_EQ(inHold(), 5);
}

// The lift's timeline is the same at any frame rate: the product leaves the drop zone 1.5 s into the lift and is
// in the hold 3 s into it.
class HarbourAtFrameRate : public Harbour, public ::testing::WithParamInterface<float> {};

TEST_P(HarbourAtFrameRate, ALiftTakesTheProductAfterOneAndAHalfSecondsAndHoldsItAfterThree) {
  const float dt = GetParam();
  Build();
  GameWorld::Fill(dropZone, green, 1);
  double t = TestWorld::kFrame;  // the building frame
  double taken = -1, held = -1;
  while (t < 14 && held < 0) {
    world.step(1, dt);
    t += dt;
    if (taken < 0 && dropZone->productCount() == 0) taken = t;
    if (held < 0 && inHold() == 1) held = t;
  }
  EXPECT_NEAR(taken, 8 + 1.5, 0.1 + dt);
  EXPECT_NEAR(held, 8 + 3, 0.1 + dt);
}

INSTANTIATE_TEST_SUITE_P(Rates, HarbourAtFrameRate, ::testing::Values(1.f / 30, 1.f / 60, 1.f / 375));

// Level faults: an unpriced product found in the drop zone is loaded at price 0 with a warning (the crane does
// not stall on it); a ship template without a hold sends no ship, says so once, and nothing breaks.
TEST_F(Harbour, AnUnpricedProductIsLoadedAtPriceZeroAndAShipWithoutAHoldIsNotSent) {
  {
    LogCapture log;
    Build();
    GameWorld::Fill(dropZone, world.Kind("EmptyBarrel"), 1);
    GameWorld::Fill(dropZone, green, 1);
    ASSERT_TRUE(RunUntil([&] { return inHold() == 2; }, 20));
    EXPECT_EQ(log.CountText("\"EmptyBarrel\" has no price; it is loaded at price 0"), 1);
    EXPECT_EQ(pile->totalMoney(), 120);
  }
  world.Restart();
  world.store().DeleteKey(CraneArea::kArrivedShipCountKey);
  LogCapture log;
  Build(/*holds=*/false);
  world.advance(20);
  EXPECT_EQ(area->ActiveShip.get(), nullptr);
  EXPECT_EQ(CraneArea::arrivedShipCount(), 0);
  EXPECT_EQ(log.CountText("has no product container for the hold; no ship is sent"), 1);
}

}  // namespace
