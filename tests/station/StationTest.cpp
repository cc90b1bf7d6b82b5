#include <gtest/gtest.h>

#include <cmath>

#include "core/Lazy.h"
#include "economy/MoneyStackerGeneric.h"
#include "framework/main/buildings/ProductCapacityCanvas.h"
#include "platform/anim/Animator.h"
#include "platform/mesh/Renderer.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/spline/SplinePath.h"
#include "platform/ui/Text.h"
#include "player/PlayerOil.h"
#include "station/CustomerCar.h"
#include "station/FuelTank.h"
#include "station/GasStation.h"
#include "station/Pump.h"
#include "station/PumpTrigger.h"
#include "support/TestWorld.h"

using Velmor::Engines::Dravik::Base::PlayerOil;
using Velmor::Engines::Dravik::Main::ProductCapacityCanvas;

namespace {

// A station at the origin with three tank models and a capacity label; one pump at (10, 0, 0) whose car
// stops at (12, 0, 0); a player far away. Pieces are made the way the level makes them, in code.
class Station : public ::testing::Test {
 protected:
  void SetUp() override {
    Lazy::Reset();
    player = world.Create("Player");
    player->tag = "Player";
    player->transform()->setPosition({-50, 0, -50});
    player->AddComponent<Rigidbody>()->constraints = static_cast<RigidbodyConstraints>(116);
    player->AddComponent<CapsuleCollider>()->radius = 0.45f;
    playerOil = player->AddComponent<PlayerOil>();

    GameObject* s = world.Create("GasStation");
    GameObject* label = world.Create("Label", s);
    canvas = s->AddComponent<ProductCapacityCanvas>();
    canvas->capacityText = label->AddComponent<Text>();
    for (int i = 0; i < 3; ++i) {
      GameObject* t = world.Create("Tank_" + std::to_string(i), s);
      auto* tank = t->AddComponent<FuelTank>();
      tank->tankMesh = t->AddComponent<SkinnedMeshRenderer>();
      tanks[i] = tank;
    }
    station = s->AddComponent<GasStation>();
    station->isPermanent = true;
    for (FuelTank* t : tanks) station->fuelTanks.emplace_back(t);
    station->amountCanvas = canvas;
    station->carSpawnReady = false;  // no car template: spawning is tested on its own below

    GameObject* p = world.Create("Pump");
    p->transform()->setPosition({10, 0, 0});
    auto* box = p->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->center = {2, 0.5f, 0};
    box->size = {1, 1, 1};
    p->AddComponent<Animator>();
    pump = p->AddComponent<Pump>();
    pump->PumpAnimator = p->GetComponent<Animator>();
    GameObject* holder = world.Create("Holder", p);
    pump->PumpGunFueltankPlug = holder->transform();
    pump->PumpGun = world.Create("Gun", holder);
    pump->PumpGunCarPlug = world.Create("CarPlug", p)->transform();
    pump->OilIndicator = world.Create("NoOilSign", p);
    pump->OilIndicator->SetActive(false);
    GameObject* pileObject = world.Create("Pile", p);
    pileObject->transform()->setPosition({10, 0, -20});
    pile = pileObject->AddComponent<MoneyStackerGeneric>();
    pump->moneyStacker = pile;
    pick = world.Create("Pick", p)->AddComponent<PumpTrigger>();
    pick->owner = pump;
    pick->actionType = PumpTrigger::ActionType::Pick;
    plug = world.Create("Plug", p)->AddComponent<PumpTrigger>();
    plug->owner = pump;
    world.step(2);  // the pump finds the station and registers
  }

  // A car standing on the pump's trigger, neither full nor moving.
  CustomerCar* ArriveCar(float fuel = 0) {
    GameObject* c = world.Create("Car");
    c->transform()->setPosition({12, 0, 0});
    c->AddComponent<Rigidbody>()->constraints = static_cast<RigidbodyConstraints>(116);
    auto* box = c->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {1.9f, 1.4f, 4};
    auto* car = c->AddComponent<CustomerCar>();
    car->fuelRatio = fuel;
    car->speed = 0;
    world.step(2);
    return car;
  }
  std::string Label() { return canvas->capacityText->text; }

  TestWorld world;
  GameObject* player = nullptr;
  PlayerOil* playerOil = nullptr;
  GasStation* station = nullptr;
  ProductCapacityCanvas* canvas = nullptr;
  FuelTank* tanks[3] = {};
  Pump* pump = nullptr;
  PumpTrigger* pick = nullptr;
  PumpTrigger* plug = nullptr;
  MoneyStackerGeneric* pile = nullptr;
};

TEST_F(Station, FreshInstallHolds100Of1000) {
  EXPECT_EQ(Label(), "100/1000");
  EXPECT_TRUE(tanks[0]->gameObject()->activeSelf());
  EXPECT_FALSE(tanks[1]->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(tanks[0]->currentAmount, 100);
  EXPECT_FLOAT_EQ(tanks[0]->tankMesh->GetBlendShapeWeight(0), 10);
  ASSERT_EQ(station->allPumps.size(), 1u);
}

TEST_F(Station, BarrelsFitWholeOrNotAtAll) {
  struct Case {
    float oil;
    bool canTake, hasSpace;
    std::string label;
  } cases[] = {
      {900, true, true, "900/1000"},
      {950, false, true, "950/1000"},   // 950 + 100 overflows although there is room
      {1000, false, false, "1000/1000"},
      {2.5f, true, true, "2/1000"},     // halves round to even
      {3.5f, true, true, "4/1000"},
  };
  for (const Case& c : cases) {
    station->setOilAmount(c.oil);
    station->LoadUpgrades();
    EXPECT_EQ(station->CanTakeBarrel(), c.canTake) << c.oil;
    EXPECT_EQ(station->HasSpace(), c.hasSpace) << c.oil;
    EXPECT_EQ(Label(), c.label) << c.oil;
  }
}

TEST_F(Station, BarrelAddsHundredAndIsEmptiedAway) {
  GameObject* barrel = world.Create("Barrel");
  station->OilPos1 = world.Create("OilPos1")->transform();
  station->OilPos2 = world.Create("OilPos2")->transform();
  station->OilPos2->setPosition({0, 3, 0});
  Ref<GameObject> watch = barrel;
  station->GiveBarrel(barrel);
  EXPECT_EQ(Label(), "200/1000");
  EXPECT_FLOAT_EQ(tanks[0]->currentAmount, 200);
  world.advance(0.25);
  EXPECT_TRUE(watch);
  world.advance(0.2);
  EXPECT_FALSE(watch);  // moved to both poses, then destroyed
}

TEST_F(Station, WithdrawNeverBelowZeroAndUpgradesStopAtLevelTwo) {
  station->WithdrawOil(250);
  EXPECT_EQ(Label(), "0/1000");
  EXPECT_FALSE(station->HasOil());
  station->setOilAmount(700);
  station->Upgrade();
  station->Upgrade();
  station->Upgrade();  // a third call at level 2 changes nothing
  EXPECT_EQ(station->currentLevel(), 2);
  EXPECT_EQ(Label(), "700/5000");
  EXPECT_FALSE(tanks[0]->gameObject()->activeSelf());
  EXPECT_TRUE(tanks[2]->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(tanks[2]->maxCapacity, 5000);
}

TEST_F(Station, DamagedSaveValuesLoadAsDefaults) {
  world.store().SetInt(station->storageKey() + "OilTankLevel", 7);
  world.store().SetFloat(station->storageKey() + "GasStationOilAmount", std::nanf(""));
  EXPECT_EQ(station->currentLevel(), 0);
  EXPECT_FLOAT_EQ(station->oilAmount(), 0);
}

TEST_F(Station, GunRules) {
  // No car: nothing to take.
  EXPECT_FALSE(pick->PickPumpgun(playerOil->GetHandTransform(), false));
  // A car that is already full never becomes the waiting car.
  ArriveCar(1.0f);
  EXPECT_FALSE(pump->HasWaitingCar());
  CustomerCar* car = ArriveCar();
  EXPECT_EQ(pump->waitingCar.get(), car);
  // A gun in the holder cannot be plugged.
  EXPECT_FALSE(plug->PlugPumpgun(false));
  // No oil: no gun.
  float oil = station->oilAmount();
  station->WithdrawOil(oil);
  EXPECT_FALSE(pick->PickPumpgun(playerOil->GetHandTransform(), false));
  station->setOilAmount(oil);
  station->LoadUpgrades();
  ASSERT_TRUE(pick->PickPumpgun(playerOil->GetHandTransform(), false));
  EXPECT_EQ(pump->PumpGun->transform()->parent(), playerOil->GetHandTransform());
  EXPECT_FALSE(pick->PickPumpgun(playerOil->GetHandTransform(), false));  // already in a hand
  ASSERT_TRUE(plug->PlugPumpgun(false));
  EXPECT_FALSE(pick->PickPumpgun(playerOil->GetHandTransform(), false));  // plugged
  EXPECT_FALSE(plug->PlugPumpgun(false));
}

TEST_F(Station, FillsTwentyOverTenSecondsPaysOnceAndWaitsForOil) {
  CustomerCar* car = ArriveCar();
  ASSERT_TRUE(pick->PickPumpgun(playerOil->GetHandTransform(), false));
  ASSERT_TRUE(plug->PlugPumpgun(false));
  world.advance(0.5 + 5);  // the gun's move, then half the fill
  EXPECT_NEAR(car->fuelRatio, 0.5f, 0.02f);
  EXPECT_NEAR(station->oilAmount(), 90, 0.4f);
  EXPECT_TRUE(pump->PumpAnimator->GetBool("IsWorking"));

  // The tank runs dry: the car waits half filled, the sign shows and the pump stops working.
  station->WithdrawOil(1000);
  float before = car->fuelRatio;
  world.advance(3);
  EXPECT_FLOAT_EQ(car->fuelRatio, before);
  EXPECT_TRUE(pump->OilIndicator->activeSelf());
  EXPECT_FALSE(pump->PumpAnimator->GetBool("IsWorking"));
  EXPECT_EQ(pile->totalMoney(), 0);

  // A barrel arrives: filling resumes by itself and the car pays exactly once.
  station->GiveBarrel(nullptr);
  world.advance(5.5);
  EXPECT_GE(car->fuelRatio, 1.0f);
  EXPECT_FALSE(pump->OilIndicator->activeSelf());
  EXPECT_FALSE(pump->HasWaitingCar());
  EXPECT_EQ(pile->totalMoney(), Pump::kPaymentPerCar);
  world.advance(2);
  EXPECT_EQ(pile->totalMoney(), Pump::kPaymentPerCar);
  EXPECT_TRUE(pump->IsPumpGunFree);
  EXPECT_FALSE(pump->IsPumpGunPlugged);
  EXPECT_NEAR(station->oilAmount(), 100 - 10, 0.4f);
}

TEST_F(Station, GunCarriedAwayGoesBack) {
  ArriveCar();
  player->transform()->setPosition({11, 0, -1});
  ASSERT_TRUE(pick->PickPumpgun(playerOil->GetHandTransform(), false));
  world.advance(1.1);
  EXPECT_FALSE(pump->IsPumpGunFree);  // near the pump: kept
  player->transform()->setPosition({10, 0, -5});
  world.advance(1.0 + 0.6);  // the next check, then the 0.5 s move home
  EXPECT_TRUE(pump->IsPumpGunFree);
  EXPECT_EQ(pump->PumpGun->transform()->parent(), pump->PumpGunFueltankPlug.get());
}

// The car's ray: it stands still for the player ahead of it, not once it is full.
TEST_F(Station, CarStopsForThePlayerUntilFull) {
  GameObject* pathObject = world.Create("Path");
  auto* path = pathObject->AddComponent<SplinePath>();
  path->points = {{0, 0, 30}, {0, 0, 60}};
  CustomerCar* car = ArriveCar();
  car->speed = 2;
  car->SetPath(path);
  world.step(1);
  player->transform()->setPosition({0, 0, 33.5f});
  world.advance(1);
  float stopped = car->distance;
  world.advance(1);
  EXPECT_FLOAT_EQ(car->distance, stopped);
  car->fuelRatio = 1;
  world.advance(1);
  EXPECT_NEAR(car->distance, stopped + 2, 0.05f);
}

// The look-ahead is measured from the front bumper: a car 4 long, its centre at z = 0 and its bumper at z = 2,
// stops for a player whose body lies within 3.5 ahead of the bumper, in its lane only (the green mark lies
// beside the lane).
TEST_F(Station, CarLooksAheadFromItsFrontBumper) {
  struct Case {
    const char* name;
    float x, gap;  // the player's body from the lane's middle, and from the bumper to the body's near side
    bool blocked;
  };
  const Case cases[] = {
      {"touching the bumper", 0, 0.0f, true},  {"a step ahead", 0, 1.0f, true},
      {"near the limit", 0, 3.3f, true},       {"just beyond", 0, 3.8f, false},
      {"far ahead", 0, 8.0f, false},           {"beside the lane", 2.2f, 1.0f, false},
  };
  CustomerCar* car = ArriveCar();
  car->transform()->setPosition({0, 0, 0});
  world.step();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player->transform()->setPosition({c.x, 0, 2 + c.gap + 0.45f});
    world.step();
    EXPECT_EQ(car->IsBlocked(), c.blocked);
  }
  // Another car's back bumper counts the same way.
  player->transform()->setPosition({-50, 0, -50});
  CustomerCar* ahead = ArriveCar();
  ahead->transform()->setPosition({0, 0, 2 + 3.0f + 2});
  world.step();
  EXPECT_TRUE(car->IsBlocked());
  EXPECT_FALSE(ahead->IsBlocked());
}

// A player already standing on a mark when it can act gets the action without stepping off and on again: the
// gun when a car comes to wait (the cue over the player shows it in hand), the plug once the gun is in hand.
TEST_F(Station, TheMarksActWhileThePlayerStandsOnThem) {
  for (PumpTrigger* mark : {pick, plug}) {
    auto* box = mark->gameObject()->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {1, 1, 1};
  }
  pick->transform()->setPosition({10, 0, -3});
  plug->transform()->setPosition({10, 0, 3});
  GameObject* hand = world.Create("Hand", player);
  playerOil->handTransform = hand->transform();
  GameObject* cue = world.Create("HandCue", player);
  playerOil->handCue = cue;
  player->transform()->setPosition({10, 0, -3});
  world.step(3);
  EXPECT_TRUE(pump->IsPumpGunFree);  // no car yet
  EXPECT_FALSE(cue->activeSelf());
  ArriveCar();
  world.step();
  EXPECT_EQ(pump->PumpGun->transform()->parent(), playerOil->GetHandTransform());
  EXPECT_TRUE(cue->activeSelf()) << "the player shows that the gun is in hand";
  player->transform()->setPosition({10, 0, 3});
  world.step(3);
  EXPECT_TRUE(pump->IsPumpGunPlugged);
  world.step();
  EXPECT_FALSE(cue->activeSelf()) << "the gun went to the car";
  // Stepping off the mark ends it: a player who left the blue mark does not take the next car's gun.
  player->transform()->setPosition({30, 0, 0});
  world.advance(12);
  EXPECT_EQ(pile->totalMoney(), Pump::kPaymentPerCar);
  ArriveCar();
  world.advance(1);
  EXPECT_TRUE(pump->IsPumpGunFree);
}

// A car that drives its pump's entry path to the end waits at that pump, though its box never met the pump's
// trigger there; its gauge shows from then on.
TEST_F(Station, ACarAtTheEndOfItsPumpPathWaits) {
  GameObject* pathObject = world.Create("EnterPath", pump->gameObject());
  auto* path = pathObject->AddComponent<SplinePath>();
  path->points = {{20, 0, 20}, {20, 0, 10}};  // ends well away from the pump's trigger
  pump->enterPath = path;
  CustomerCar* car = ArriveCar();  // made on the pump's trigger, then taken away from it
  car->transform()->setPosition({20, 0, 30});
  world.step();
  pump->waitingCar = nullptr;
  car->station = station;
  car->speed = 5;
  car->state = CustomerCar::CarStates::Entering;
  car->StartCoroutine(car->CarLife());
  car->ChooseTank();
  GameObject* gauge = world.Create("Gauge", car->gameObject());
  car->gauge = gauge;
  world.step();
  EXPECT_FALSE(gauge->activeSelf()) << "no gauge on the road";
  world.advance(3);
  EXPECT_EQ(car->state, CustomerCar::CarStates::Fueling);
  EXPECT_EQ(pump->waitingCar.get(), car);
  EXPECT_TRUE(gauge->activeSelf()) << "the gauge shows while the car waits and fills";
  EXPECT_TRUE(pick->PickPumpgun(playerOil->GetHandTransform(), false));

  // Standing at the path's end the car keeps its pose: it is not put there again every frame (which would count
  // as a move for the physics and the watchers of its pose).
  Vec3 end = path->endPoint();
  EXPECT_LT((car->transform()->position() - end).magnitude(), 1e-4f);
  uint64_t pose = car->transform()->poseVersion();
  world.step(10);
  EXPECT_EQ(car->transform()->poseVersion(), pose) << "a standing car is not moved";
  // The path itself moved (a building that rises or is rebuilt under it), or the car pushed off its place: it is
  // put back at the path's end.
  pathObject->transform()->setPosition({1, 0, 0});
  world.step();
  EXPECT_LT((car->transform()->position() - path->endPoint()).magnitude(), 1e-4f);
  EXPECT_GT((path->endPoint() - end).magnitude(), 0.5f);
  car->transform()->setPosition({40, 0, 40});
  world.step();
  EXPECT_LT((car->transform()->position() - path->endPoint()).magnitude(), 1e-4f);
}

}  // namespace

// A car is not saved, so the oil flowing into it is saved when the fill ends, in the frame the car pays into the
// pump's pile: a kill during the fill finds the station's oil as it was before (the car never paid), never oil
// gone with nothing paid for it. The store is not written at every frame of the fill.
TEST_F(Station, AFillIsSavedWhenItEndsInTheFrameTheCarPays) {
  const std::string oilKey = station->storageKey() + "GasStationOilAmount";
  const std::string pileKey = "MoneyStacker_" + pile->storageKey() + "_total_money";
  CustomerCar* car = ArriveCar();
  ASSERT_TRUE(pick->PickPumpgun(playerOil->GetHandTransform(), false));
  ASSERT_TRUE(plug->PlugPumpgun(false));
  int oilChanges = 0, frames = 0, oilFrame = -1, paidFrame = -1;
  float saved = world.store().GetFloat(oilKey, 100);
  while (frames < 60 * 15) {
    world.step();
    ++frames;
    float now = world.store().GetFloat(oilKey, 100);
    if (now != saved) {
      ++oilChanges;
      oilFrame = frames;
    }
    saved = now;
    if (paidFrame < 0 && world.store().GetInt(pileKey, 0) > 0) paidFrame = frames;
    if (paidFrame < 0) EXPECT_FLOAT_EQ(saved, 100) << "frame " << frames << ": the fill is not saved half done";
  }
  EXPECT_GE(car->fuelRatio, 1.0f);
  EXPECT_EQ(pile->totalMoney(), Pump::kPaymentPerCar);
  EXPECT_EQ(oilChanges, 1);
  EXPECT_EQ(oilFrame, paidFrame) << "the oil leaves the station in the frame the car pays";
  EXPECT_NEAR(saved, 80, 0.1f);
  EXPECT_FLOAT_EQ(saved, station->oilAmount());
}
