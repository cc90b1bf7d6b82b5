#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <string>
#include <vector>

#include "core/Lazy.h"
#include "core/PlayArea.h"
#include "core/UnlockRequests.h"
#include "oil/OilWorld.h"
#include "platform/camera/CameraBrain.h"
#include "platform/input/Input.h"
#include "platform/json/FieldJson.h"
#include "platform/store/KeyValueStore.h"
#include "core/SceneUtility.h"
#include "support/Expect.h"
#include "support/LogCapture.h"

namespace {

class DrillerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.MakeField(0);
    w.MakeTank(3);
    w.MakeGarage();
    w.world.step(2);
  }
  // A new driller out of the garage with the player inside, moved to `at`.
  Driller* NewDrillerAt(Vec3 at) {
    w.garage->AddDriller(-1);
    std::vector<Driller*> all = w.Drillers();
    Driller* d = all.back();
    w.world.advance(1.5);  // drives out
    d->transform()->setPosition(at);
    d->rBdoy->setPosition(at);
    d->rBdoy->velocity = Vec3::zero();
    w.world.step();
    return d;
  }
  void Deploy(Driller* d) {
    d->Construct();
    w.world.advance(4.5);
  }
  OilWorld w;
};

// A driller that takes the player in while the view is away on a focus flight (the player stood still on the
// garage's pad meanwhile) is what the view comes back to: the player's camera then follows the driller, not the
// spot where the player got in. Out of the garage with no flight, the same camera follows it.
TEST(DrillerCamera, TheViewFollowsADrillerEnteredDuringAFocusFlight) {
  for (bool duringFlight : {true, false}) {
    SCOPED_TRACE(duringFlight ? "during a flight" : "no flight");
    OilWorld o;
    o.MakeField(0);
    o.MakeTank(3);
    o.MakeGarage();
    auto* brain = Lazy::mainCameraTransform->gameObject()->AddComponent<CameraBrain>();
    GameObject* f = o.world.Create("PlayerCamera");
    auto* own = f->AddComponent<VirtualCamera>();
    own->follow = o.player->transform();
    o.focus->blendDefinition = {CameraBlendStyle::Linear, 1};
    o.focus->waitDuration = 1;
    o.world.step(2);
    if (duringFlight) {
      UnlockRequests::Request(o.world.Create("Area"));
      o.world.advance(0.5);
      ASSERT_TRUE(UnlockRequests::flying());
      ASSERT_NE(brain->ActiveVirtualCamera(), own);
    }
    o.garage->AddDriller(-1);
    Driller* d = o.Drillers().back();
    o.world.advance(5);
    ASSERT_FALSE(UnlockRequests::flying());
    EXPECT_EQ(brain->ActiveVirtualCamera(), own);
    EXPECT_EQ(own->follow.get(), d->transform());
    EXPECT_EQ(d->vCam.get(), own);
  }
}

TEST_F(DrillerTest, ANewDrillerTakesTheNextNumberAndDrivesOutWithThePlayerInside) {
  w.garage->AddDriller(-1);
  Driller* d = w.Drillers().back();
  EXPECT_EQ(d->storageKey, "Garage_0");
  EXPECT_EQ(w.world.store().GetInt("Garage_drillerCounter"), 1);
  EXPECT_EQ(w.world.store().GetInt("Garage_timer"), 20);
  EXPECT_EQ(w.garage->activeDrillerCount, 1);
  EXPECT_FALSE(w.player->gameObject()->activeSelf());
  EXPECT_EQ(d->player.get(), w.player);
  EXPECT_EQ(Vehicles::driven, static_cast<IVehicle*>(d));
  EXPECT_TRUE(d->drillerCanvas && d->drillerCanvas->activeSelf());
  w.world.advance(1.5);
  ExpectNear(d->transform()->localPosition(), {0, 0, 8}, 0.05f);
  DrillerState saved("Garage_0");
  EXPECT_FALSE(saved.isConstructed);
}

TEST_F(DrillerTest, DeployingBindsTheNearestFreeHoleWithinReachAndScalesItsOil) {
  struct Case {
    const char* name;
    float distance;  // horizontal, from the deploy spot
    bool bound;
    float oil;
  };
  const Case cases[] = {
      {"right on the hole", 0, true, 1100},
      {"half way out", 3, true, 600},
      {"exactly at the reach is out of it", 6, false, 100},
      {"beyond the reach", 7, false, 100},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vec3 spot{40.0f * static_cast<float>(i), 0, 0};
    PetrolHole* hole = w.AddHole("PetrolHole_" + std::to_string(10 + i), spot + Vec3{c.distance, -0.5f, 0});
    ++i;
    Driller* d = NewDrillerAt(spot);
    Deploy(d);
    EXPECT_TRUE(d->drillerState.isConstructed);
    EXPECT_NEAR(d->drillerState.oilAmount, c.oil, 0.01f);
    EXPECT_NEAR(d->drillerState.initialAmount, c.oil, 0.01f);
    EXPECT_EQ(hole->driller.get() == d, c.bound);
    EXPECT_EQ(d->drillerState.petrolHole, c.bound ? hole->gameObject()->name : std::string("none"));
    DrillerState saved(d->storageKey);
    EXPECT_NEAR(saved.oilAmount, c.oil, 0.01f);
    EXPECT_TRUE(w.player->gameObject()->activeSelf());
    EXPECT_EQ(d->ropeEnd->parent(), w.player->transform());
    auto* carrier = w.player->GetComponent<PlayerDrillConnecter>();
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(carrier->drillers.back().get(), d);
    w.world.scene->Destroy(carrier);
    w.world.step();
  }
}

// The camera flies to each visit in turn (and the queue empties as the flights end), so the visits are read
// from the manager's log.
TEST_F(DrillerTest, TheFirstRigOfAGamePointsOutItselfAndTheTankOnce) {
  LogCapture log;
  Deploy(NewDrillerAt({0, 0, 0}));
  w.world.advance(10);  // the second flight starts once the first has ended
  std::vector<std::string> visits;
  for (const std::string& l : log.lines)
    if (l.rfind("[CAMERA] focus on ", 0) == 0) visits.push_back(l.substr(18));
  EXPECT_EQ(visits, (std::vector<std::string>{"OilShop/Garage/Driller(Clone)/Truck", "OilTank"}));
  EXPECT_EQ(w.world.store().GetInt(DrillerBase::kFirstInputConnectedKey), 1);
  log.lines.clear();
  Deploy(NewDrillerAt({40, 0, 0}));
  w.world.advance(10);
  EXPECT_EQ(log.CountText("[CAMERA] focus on"), 0);
}

TEST_F(DrillerTest, TwoRigsByOneHoleBindItOnceTheSecondTakesTheNextFreeOne) {
  PetrolHole* near = w.AddHole("PetrolHole_1", {0, -0.5f, 0});
  PetrolHole* next = w.AddHole("PetrolHole_2", {3, -0.5f, 0});
  Driller* a = NewDrillerAt({0, 0, -2.5f});
  Deploy(a);
  Driller* b = NewDrillerAt({0, 0, 2.5f});
  Deploy(b);
  EXPECT_EQ(near->driller.get(), a);
  EXPECT_EQ(next->driller.get(), b);
  EXPECT_EQ(b->drillerState.petrolHole, "PetrolHole_2");
  float d = VectorExtensions::DistanceXZ(b->transform()->position(), next->transform()->position());
  EXPECT_NEAR(b->drillerState.oilAmount, 100 + (6 - d) / 6 * 1000, 0.05f);
}

// The garage's oil upgrade reaches the drillers it makes: a level-2 garage's next driller, deployed away from
// every hole, holds 300 (and shows 300/300).
TEST_F(DrillerTest, ANewDrillerStartsWithTheGaragesUpgradedOil) {
  w.garage->SetOilAmount(2);
  Driller* d = NewDrillerAt({0, 0, 0});
  Deploy(d);
  EXPECT_FLOAT_EQ(d->drillerState.oilAmount, 300);
  EXPECT_FLOAT_EQ(d->drillerState.initialAmount, 300);
  EXPECT_EQ(d->_productCapacityCanvas->capacityText->text, "300/300");
}

TEST_F(DrillerTest, APluggedInRigIsPumpedDryThenDrivesAwayWithItsHole) {
  w.world.store().SetInt(OilTank::kCurrentVolumeKey, 0);
  w.world.step();
  PetrolHole* hole = w.AddHole("PetrolHole_1", {5.9f, -0.5f, 0});
  hole->oilAmount = 12;  // a bonus of 0.2: 101 units to pump
  w.field->Save();
  Driller* d = NewDrillerAt({0, 0, 0});
  Deploy(d);
  ASSERT_EQ(hole->driller.get(), d);
  w.player->GetComponent<PlayerDrillConnecter>()->Connect(w.tank);
  EXPECT_EQ(d->drillerState.connectedSlotId, 0);
  EXPECT_EQ(d->ropeEnd->parent(), w.tank->connections[0].tankSlot.get());
  EXPECT_EQ(w.tank->connections[0].driller.get(), d);

  float oil = d->drillerState.oilAmount;  // 100 and a little
  ASSERT_GT(oil, 100);
  ASSERT_LT(oil, 102);
  w.world.advance(0.6 * 101 + 0.3);
  EXPECT_LE(d->drillerState.oilAmount, 0);
  EXPECT_EQ(w.garage->activeDrillerCount, 0);
  EXPECT_TRUE(d->truckAnimator->gameObject()->activeSelf());
  EXPECT_FALSE(d->drillerAnimator->gameObject()->activeSelf());
  d->UseVolume(1);  // late calls start nothing again
  EXPECT_EQ(w.garage->activeDrillerCount, 0);
  Ref<Driller> rig = d;
  w.world.advance(8.0);
  EXPECT_EQ(rig.get(), nullptr);
  EXPECT_EQ(w.tank->connections[0].driller.get(), nullptr);
  EXPECT_EQ(w.tank->connections[0].tankSlot->childCount(), 0);
  EXPECT_EQ(w.world.scene->FindIncludingInactive("PetrolHole_1"), nullptr);
  PetrolAreaHolder saved;
  ASSERT_TRUE(RecordFromJsonText(saved, w.world.store().GetString(PetrolHolesArea::kAreaKey)));
  EXPECT_TRUE(saved.names.empty());
}

TEST_F(DrillerTest, DrivingFollowsTheStickAndStopsSmoothlyWhenReleased) {
  Driller* d = NewDrillerAt({0, 0, 0});
  Input::SetJoystick({0, 1});
  w.world.advance(3.0);
  Vec3 p = d->transform()->position();
  // Released, the wanted heading drifts off (to 90 + the camera's yaw); pushed up it swings back to north.
  EXPECT_GT(p.z, 5.0f);
  Vec3 v = d->rBdoy->velocity;
  EXPECT_GT(v.z, 5.0f);
  EXPECT_LT(std::fabs(v.x), 1.0f);
  Input::SetJoystick({0, 0});
  d->Drive({0, 0}, 0.02f);
  EXPECT_NEAR(d->rBdoy->velocity.z, v.z * 0.97f, 1e-3f);
  w.world.advance(3.0);
  EXPECT_LT(d->rBdoy->velocity.magnitude(), v.magnitude() * 0.2f);
  // To the right the driller turns and heads east.
  Input::SetJoystick({1, 0});
  w.world.advance(3.0);
  EXPECT_GT(d->rBdoy->velocity.x, 3.0f);
  Input::SetJoystick({0, 0});
}

TEST_F(DrillerTest, TheDetectorPicksItsPictureByCloseness) {
  Driller* d = NewDrillerAt({0, 0, 0});
  d->detectorDistanceOffset = 0.25f;
  struct Case {
    float c;
    int picture;
  };
  for (Case c : {Case{0.9f, 3}, Case{0.6f, 2}, Case{0.3f, 1}, Case{0.1f, 0}}) {
    SCOPED_TRACE(c.c);
    d->DetectorImages(c.c);
    for (size_t i = 0; i < d->detectorImages.size(); ++i)
      EXPECT_EQ(d->detectorImages[i]->gameObject()->activeSelf(), static_cast<int>(i) == c.picture);
    EXPECT_EQ(d->detectorImage.get(), d->detectorImages[static_cast<size_t>(c.picture)].get());
  }
  d->DetectorImages(-0.5f);  // out of every band: the picture stays
  EXPECT_EQ(d->detectorImage.get(), d->detectorImages[0].get());
  EXPECT_FLOAT_EQ(d->Closeness(), 1);  // no hole at all
  w.AddHole("PetrolHole_1", {3, -0.5f, 0});
  EXPECT_NEAR(d->Closeness(), 0.5f, 1e-4f);
}

TEST_F(DrillerTest, AGarageRestoresItsSavedDrillersInOrderAndDropsEmptyOnes) {
  w.AddHole("PetrolHole_7", {20, -0.5f, 0});
  w.field->Save();
  auto save = [&](int n, bool constructed, int slot, float oil, const char* hole) {
    DrillerState s("Garage2_" + std::to_string(n));
    s.isConstructed = constructed;
    s.connectedSlotId = slot;
    s.oilAmount = oil;
    s.initialAmount = 500;
    s.position = {10.0f * static_cast<float>(n), 0, 0};
    s.petrolHole = hole;
    s.SetData();
  };
  save(0, true, 1, 50, "none");
  save(1, true, 2, 0, "PetrolHole_7");
  save(2, true, -1, 70, "none");
  w.world.store().SetInt("Garage2_drillerCounter", 3);
  DrillerGarage* g = w.MakeGarage("Garage2", {-40, 0, 0});
  w.world.step(3);
  std::vector<std::string> keys;
  for (Driller* d : g->GetComponentsInChildren<Driller>(true)) keys.push_back(d->storageKey);
  EXPECT_EQ(keys, (std::vector<std::string>{"Garage2_0", "Garage2_2"}));
  EXPECT_EQ(g->activeDrillerCount, 2);
  EXPECT_EQ(w.world.scene->FindIncludingInactive("PetrolHole_7"), nullptr);
  EXPECT_EQ(w.tank->connections[1].driller->storageKey, "Garage2_0");
  EXPECT_EQ(w.tank->connections[2].driller.get(), nullptr);
  // The carried one: the player stands beside it holding its hose.
  auto* carrier = w.player->GetComponent<PlayerDrillConnecter>();
  ASSERT_NE(carrier, nullptr);
  ASSERT_EQ(carrier->drillers.size(), 1u);
  EXPECT_EQ(carrier->drillers[0]->storageKey, "Garage2_2");
  EXPECT_EQ(carrier->drillers[0]->ropeEnd->parent(), w.player->transform());
}

// A damaged counter (2147483647, as a flipped save may hold) costs the start nothing: the garage brings back the
// drillers that have a saved state, not one driller per number handed out. A yard that makes no drillers (the
// pre-placed rig's) brings back no number without a state at all: it would be a fresh rig full of oil.
TEST_F(DrillerTest, AHugeDrillerCounterRestoresOnlyTheSavedDrillers) {
  struct Case {
    const char* name;
    bool makesDrillers;
    std::vector<std::string> keys;
  } cases[] = {
      {"Garage2", true, {"Garage2_4", "Garage2_2147483646"}},
      {"Yard2", false, {"Yard2_4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrillerState s(std::string(c.name) + "_4");
    s.isConstructed = true;
    s.connectedSlotId = -1;
    s.oilAmount = 60;
    s.position = {10, 0, 0};
    s.SetData();
    w.world.store().SetInt(std::string(c.name) + "_drillerCounter", std::numeric_limits<int>::max());
    DrillerGarage* g = w.MakeGarage(c.name, {-40, 0, 0});
    g->maxDrillerAmount = 0;  // the last number handed out may come back without a state: one, here
    g->makesDrillers = c.makesDrillers;
    w.world.step(3);
    std::vector<std::string> keys;
    for (Driller* d : g->GetComponentsInChildren<Driller>(true)) keys.push_back(d->storageKey);
    EXPECT_EQ(keys, c.keys);
  }
}

// A damaged driller record: fields out of range come back in range, named in one warning; the rest as saved. A
// rig's position is bounded by the level's ground (x -60..60, z -140..60 here, and 5 m).
TEST_F(DrillerTest, ADamagedDrillerRecordComesBackInRangeWithOneWarning) {
  GameObject* ground = w.world.Create("Ground");
  ground->transform()->setPosition({0, 0, -40});
  ground->AddComponent<PlayArea>()->size = {120, 0, 200};
  struct Case {
    const char* record;
    float oil, initial;
    int slot;
    Vec3 position;
    bool warned;
  } cases[] = {
      {R"({"oilAmount": 120, "initialAmount": 300, "connectedSlotId": 1})", 120, 300, 1, {}, false},
      {R"({"oilAmount": -0.5, "initialAmount": 300, "connectedSlotId": 1})", -0.5f, 300, 1, {}, false},  // finished
      {R"({"oilAmount": 3e38, "initialAmount": 300, "connectedSlotId": 1})", 300, 300, 1, {}, true},
      {R"({"oilAmount": 120, "initialAmount": 1e30, "connectedSlotId": -5})", 120, DrillerState::kMaxRigOil, -1, {}, true},
      {R"({"oilAmount": -1e30, "initialAmount": -4, "connectedSlotId": 0})", 0, 0, 0, {}, true},
      {R"({"oilAmount": 50, "position": {"x": 63, "y": 0, "z": -143}})", 50, 100, -1, {63, 0, -143}, false},
      {R"({"oilAmount": 50, "position": {"x": 66, "y": 0, "z": -100}})", 50, 100, -1, {}, true},
      {R"({"oilAmount": 50, "position": {"x": 4, "y": 0, "z": -146}})", 50, 100, -1, {}, true},
      {R"({"oilAmount": 50, "position": {"x": 4, "y": -3e38, "z": -100}})", 50, 100, -1, {}, true},
      {R"({"oilAmount": 500, "position": {"x": 1e30, "y": 0, "z": 0}, "connectedSlotId": 2})", 100, 100, 2, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    w.world.store().SetString("Yard_9_driller", c.record);
    LogCapture log;
    DrillerState s("Yard_9");
    EXPECT_FLOAT_EQ(s.oilAmount, c.oil);
    EXPECT_FLOAT_EQ(s.initialAmount, c.initial);
    EXPECT_EQ(s.connectedSlotId, c.slot);
    EXPECT_TRUE(Near(s.position, c.position, 1e-6f));
    EXPECT_EQ(log.CountText("[STORE] \"Yard_9_driller\" holds"), c.warned ? 1 : 0);
    EXPECT_EQ(w.world.store().GetString("Yard_9_driller"), c.record) << "reading never rewrites the record";
  }
}

// A self-starting driller with the player inside, driven out and then stopped on the field's centre.
Driller1* NewDriller1AtTheCentre(OilWorld& w) {
  GameObject* g = w.world.Create("Driller1", w.shopObject);
  g->SetActive(false);
  g->AddComponent<Rigidbody>();
  auto* d = g->AddComponent<Driller1>();
  d->storageKey = "Yard_1";
  g->SetActive(true);
  w.world.step(2);
  EXPECT_EQ(d->player.get(), w.player);
  w.world.advance(1.5);  // drives out
  d->transform()->setPosition(Vec3::zero());
  d->rBdoy->setPosition(Vec3::zero());
  d->rBdoy->velocity = Vec3::zero();
  w.world.step();
  return d;
}

TEST(Driller1Test, BindsItsHoleOnceWithoutTakingIt) {
  OilWorld w;
  w.MakeField(0);
  PetrolHole* hole = w.AddHole("PetrolHole_1", {2.5f, -0.5f, 0});
  w.AddHole("PetrolHole_2", {-4, -0.5f, 0});
  Driller1* d = NewDriller1AtTheCentre(w);
  d->Construct();
  w.world.advance(4.5);
  // 100 and the bonus of the nearest hole (2.5 of a reach of 5), once; the hole stays free.
  EXPECT_NEAR(d->drillerState.oilAmount, 100 + 0.5f * 1000, 0.01f);
  EXPECT_EQ(d->drillerState.petrolHole, "PetrolHole_1");
  EXPECT_EQ(hole->driller.get(), nullptr);
  EXPECT_NEAR(DrillerState("Yard_1").oilAmount, 600, 0.01f);
  EXPECT_NE(w.player->GetComponent<PlayerDrillConnecter>(), nullptr);
  EXPECT_TRUE(w.player->GetComponent<PlayerDrillConnecter>()->drillers.empty());
}

// The binding is the one made when the rig stands: a hole revealed during the deploy, nearer than the one the
// truck stopped by, is the rig's hole, with its bonus alone (binding at the start as well would give
// 100 + 500 + 800, keeping the first look 600 on PetrolHole_1).
TEST(Driller1Test, KeepsTheHoleNearestWhenTheRigStands) {
  OilWorld w;
  w.MakeField(0);
  w.AddHole("PetrolHole_1", {2.5f, -0.5f, 0});
  Driller1* d = NewDriller1AtTheCentre(w);
  d->Construct();
  w.world.advance(1.0);
  PetrolHole* nearer = w.AddHole("PetrolHole_2", {0, -0.5f, 1});
  w.world.advance(3.5);
  EXPECT_EQ(d->drillerState.petrolHole, "PetrolHole_2");
  EXPECT_NEAR(d->drillerState.oilAmount, 100 + 0.8f * 1000, 0.01f);
  EXPECT_NEAR(d->drillerState.initialAmount, 100 + 0.8f * 1000, 0.01f);
  EXPECT_EQ(nearer->driller.get(), nullptr);
}

}  // namespace
