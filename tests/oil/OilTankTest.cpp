/*
 * Checks the oil tank from its stored level and volume through pumping, warnings, upgrades and
 * reservations to the hoses a player plugs in. Rigs in the tank's slots lose oil pass by pass and
 * the tank gains it, while the live amounts run slightly ahead of the saved ones; tests therefore
 * compare both. The store is filled before the tank is made, because the tank takes its level and
 * volume from there as it starts. Low oil and a first connection also send the camera on visits,
 * which are read back from the focus manager's history.
 */
#include <gtest/gtest.h>

#include <string>

#include "camera/CameraFocusManager.h"
#include "core/Lazy.h"
#include "core/Vehicle.h"
#include "framework/main/buildings/ProductCapacityCanvas.h"
#include "oil/Driller.h"
#include "oil/OilTank.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Text.h"
#include "support/LogCapture.h"
#include "support/GameWorld.h"

using Velmor::Engines::Dravik::Main::ProductCapacityCanvas;

namespace {

// A tank with three models and animators, a sign, a capacity label, a warning sign, confetti and `slots`
// hose slots; the camera focus manager records the visits.
class OilTankTest : public ::testing::Test {
 protected:
  // The focus manager has to exist before a tank or gate asks for a camera visit.
  void SetUp() override { focus = world.MakeFocusManager(); }

  // Everything is wired up before the single frame at the end, in which the tank starts. A test
  // that wants another level or volume must write it to the store before calling this.
  OilTank* MakeTank(int slots = 2) {
    GameObject* g = world.Create("OilTank");
    tank = g->AddComponent<OilTank>();
    for (int i = 0; i < 3; ++i) {
      GameObject* model = world.Create("Tank_" + std::to_string(i), g);
      tank->oilTanks.emplace_back(model);
      // The animators go in the same order as the models, so one level index serves both lists.
      tank->_tankAnimators.emplace_back(model->AddComponent<Animator>());
    }
    GameObject* sign = world.Create("Sign", g);
    label = world.Create("Label", sign)->AddComponent<Text>();
    sign->AddComponent<ProductCapacityCanvas>()->capacityText = label;
    warning = world.Create("Exclamation", g);
    warning->SetActive(false);
    tank->exclamationCanvas = warning;
    confetti = world.Create("Confetti", g)->AddComponent<ParticleSystem>();
    // Confetti must be silent at the start, or a later check that it plays would prove nothing
    // about the upgrade.
    confetti->playOnAwake = false;
    confetti->Stop();
    tank->confettiFx = confetti;
    for (int i = 0; i < slots; ++i) {
      OilTankDrillerConnection c;
      c.tankSlot = world.Create("Slot_" + std::to_string(i), g)->transform();
      tank->connections.push_back(c);
    }
    world.step();
    return tank;
  }

  // The rig's record is made from its name, which is also the key it is saved under. Two rigs in
  // one test therefore need different names. The amounts are set on the live record and reach the
  // store only when something saves it.
  Driller* MakeRig(const std::string& name, float oil) {
    Driller* d = world.Create(name)->AddComponent<Driller>();
    d->drillerState = DrillerState(name);
    d->drillerState.oilAmount = oil;
    d->drillerState.initialAmount = oil;
    d->ropeEnd = world.Create("RopeEnd", d->gameObject())->transform();
    return d;
  }

  // Reads the saved volume, not the live one. The default of -1 tells a volume that was never
  // written from an empty tank, which is 0.
  int Volume() { return world.store().GetInt(OilTank::kCurrentVolumeKey, -1); }
  // The weight of layer 1 on the current level's model is the fill, as volume divided by capacity:
  // 30 of 1000 gives 0.03.
  float Fill() { return tank->oilTanks[tank->_level()]->GetComponent<Animator>()->GetLayerWeight(1); }

  GameWorld world;
  CameraFocusManager* focus = nullptr;
  OilTank* tank = nullptr;
  Text* label = nullptr;
  GameObject* warning = nullptr;
  ParticleSystem* confetti = nullptr;
};

// With nothing in the store the tank begins at level 0 and full, not empty. A normal start makes
// no camera visit.
TEST_F(OilTankTest, FreshGameShowsAFullLevelZeroTank) {
  MakeTank();
  EXPECT_EQ(tank->maxVolume, 500);
  EXPECT_EQ(tank->_currentVolume(), 500);
  EXPECT_EQ(label->text, "500/500");
  EXPECT_FALSE(warning->activeSelf());
  EXPECT_TRUE(tank->oilTanks[0]->activeSelf());
  EXPECT_FALSE(tank->oilTanks[1]->activeSelf());
  EXPECT_FALSE(tank->oilTanks[2]->activeSelf());
  EXPECT_FLOAT_EQ(Fill(), 1.0f);
  EXPECT_TRUE(focus->history.empty());
}

TEST_F(OilTankTest, StartsWithTheStoredLevelAndVolumeAndTheSignForLowOil) {
  world.store().SetInt(OilTank::kLevelKey, 1);
  world.store().SetInt(OilTank::kCurrentVolumeKey, 30);
  MakeTank();
  EXPECT_EQ(tank->maxVolume, 1000);
  EXPECT_EQ(label->text, "30/1000");
  // The sign depends on the loaded volume, so 30 units show it at once, without any oil being used
  // first.
  EXPECT_TRUE(warning->activeSelf());
  EXPECT_TRUE(tank->oilTanks[1]->activeSelf());
  EXPECT_FALSE(tank->oilTanks[0]->activeSelf());
  EXPECT_FLOAT_EQ(Fill(), 0.03f);
}

TEST_F(OilTankTest, AStoredLevelOutOfRangeReadsAsTheNearestLevel) {
  LogCapture log;
  world.store().SetInt(OilTank::kLevelKey, 7);
  MakeTank();
  EXPECT_EQ(tank->maxVolume, 2000);
  EXPECT_TRUE(tank->oilTanks[2]->activeSelf());
  // At least one warning is enough, since the level may be read more than once during a start.
  EXPECT_GE(log.CountText("\"OilTankLevel\" holds 7; 2 is used"), 1);
}

TEST_F(OilTankTest, LowOilWarningHasHysteresisAndPointsOutProspectionOnce) {
  // A bare object with this name is all the tank needs to find the place to point at.
  GameObject* prospection = world.Create("ProspectionConstructor");
  world.store().SetInt(OilTank::kCurrentVolumeKey, 41);
  MakeTank();
  // 41 is just above the point where the warning appears; the next step takes the tank to 39.
  ASSERT_FALSE(warning->activeSelf());

  tank->UseVolume(2);  // 39
  EXPECT_TRUE(warning->activeSelf());
  // The visits come in this order: first the tank that is short of oil, then the place where more
  // can be found.
  ASSERT_EQ(focus->history.size(), 2u);
  EXPECT_EQ(focus->history[0].get(), tank->gameObject());
  EXPECT_EQ(focus->history[1].get(), prospection);
  EXPECT_EQ(world.store().GetInt(OilTank::kProspectionUnlockedKey), 1);

  tank->AddVolume(60);  // 99: still shown
  EXPECT_TRUE(warning->activeSelf());
  // The warning comes on at 39 but goes off only at 100, so a volume wavering around 40 does not
  // make it flicker.
  tank->AddVolume(1);  // 100: hidden
  EXPECT_FALSE(warning->activeSelf());

  tank->UseVolume(70);  // 30 again: the tank is visited, prospection no more
  EXPECT_TRUE(warning->activeSelf());
  // Only one visit is added, because the stored prospection flag is already set.
  ASSERT_EQ(focus->history.size(), 3u);
  EXPECT_EQ(focus->history[2].get(), tank->gameObject());
}

TEST_F(OilTankTest, WithoutAProspectionConstructorTheFlagIsStillSet) {
  world.store().SetInt(OilTank::kCurrentVolumeKey, 45);
  MakeTank();
  // 45 - 10 = 35 sets off the warning. The tank alone is visited, yet the flag is stored even with
  // nothing to point at.
  tank->UseVolume(10);
  EXPECT_EQ(focus->history.size(), 1u);
  EXPECT_EQ(world.store().GetInt(OilTank::kProspectionUnlockedKey), 1);
}

TEST_F(OilTankTest, VolumeStaysWithinZeroAndCapacity) {
  MakeTank();
  tank->AddVolume(10);
  EXPECT_EQ(Volume(), 500);
  // Asking for more than the tank holds empties it: 500 - 600 ends at 0, not at -100, and the
  // whole capacity is free again.
  tank->UseVolume(600);
  EXPECT_EQ(Volume(), 0);
  EXPECT_EQ(tank->GetRemainingVolume(), 500);
  EXPECT_FLOAT_EQ(Fill(), 0.0f);
}

TEST_F(OilTankTest, UpgradesRaiseCapacityKeepTheOilAndStopAtLevelTwo) {
  world.store().SetInt(OilTank::kCurrentVolumeKey, 300);
  MakeTank();
  tank->Upgrade();
  EXPECT_EQ(world.store().GetInt(OilTank::kLevelKey), 1);
  EXPECT_EQ(tank->maxVolume, 1000);
  // Only the capacity grows. The same 300 units drop from 300/500 to 300/1000, so the fill falls
  // to 0.3.
  EXPECT_EQ(Volume(), 300);
  EXPECT_TRUE(confetti->isPlaying());
  EXPECT_TRUE(tank->oilTanks[1]->activeSelf());
  EXPECT_FALSE(tank->oilTanks[0]->activeSelf());
  EXPECT_EQ(label->text, "300/1000");
  EXPECT_FLOAT_EQ(Fill(), 0.3f);

  // Stopped by hand before each further upgrade, so that a playing effect can only come from the
  // call that follows.
  confetti->Stop();
  tank->Upgrade();
  EXPECT_EQ(tank->maxVolume, 2000);
  confetti->Stop();
  tank->Upgrade();  // at level 2: nothing
  EXPECT_EQ(world.store().GetInt(OilTank::kLevelKey), 2);
  EXPECT_EQ(tank->maxVolume, 2000);
  EXPECT_FALSE(confetti->isPlaying());
}

TEST_F(OilTankTest, ReservationsLimitOnlyFurtherReservations) {
  world.store().SetInt(OilTank::kCurrentVolumeKey, 50);
  MakeTank();
  // A reservation takes no oil out. It lowers what others may still reserve: 50 - 30 leaves 20, so
  // 20 passes and 21 does not.
  tank->ReserveVolume(30);
  struct Case {
    int volume;
    bool can;
  };
  for (Case c : {Case{0, true}, Case{20, true}, Case{21, false}, Case{50, false}}) {
    SCOPED_TRACE(c.volume);
    EXPECT_EQ(tank->CanReserveVolume(c.volume), c.can);
  }
  tank->UseVolume(10);  // taking oil ignores reservations
  EXPECT_EQ(Volume(), 40);
  // With the reservation given back, all 40 units left after the use can be reserved, and not one
  // more.
  tank->UnReserveVolume(30);
  EXPECT_TRUE(tank->CanReserveVolume(40));
  EXPECT_FALSE(tank->CanReserveVolume(41));
}

TEST_F(OilTankTest, PumpsOneUnitPerRigPerPassInSlotOrder) {
  world.store().SetInt(OilTank::kCurrentVolumeKey, 100);
  // Three slots with the middle one left empty: a pass has to skip a gap and go on to the rig
  // behind it.
  MakeTank(3);
  Driller* a = MakeRig("A", 2);
  Driller* b = MakeRig("B", 100);
  tank->connections[0].driller = a;
  tank->connections[2].driller = b;
  // A pass with two working rigs lasts 0.1 + 0.1 + 0.5 s; A gives out after its second unit.
  // What the store holds: the rigs' records and the volume written together, so the oil adds up at every commit.
  auto stored = [this] {
    // Each record is built anew from its name and so holds the saved amounts, not the live ones.
    // The sum starts as 100 + 2 + 100 = 202, and pumping may only move oil within it.
    return static_cast<float>(Volume()) + DrillerState("A").oilAmount + DrillerState("B").oilAmount;
  };
  world.advance(1.35);  // two passes and a bit
  EXPECT_FLOAT_EQ(a->drillerState.oilAmount, 0);
  EXPECT_FLOAT_EQ(b->drillerState.oilAmount, 98);
  // Two passes brought two units from each rig: 100 + 2 + 2.
  EXPECT_EQ(tank->_currentVolume(), 104);
  EXPECT_FLOAT_EQ(DrillerState("A").oilAmount, 0) << "a rig that runs dry is written at once";
  EXPECT_FLOAT_EQ(stored(), 202);
  // With A empty a pass lasts 0.6 s: ten passes in 6 s.
  world.advance(6.0);
  EXPECT_FLOAT_EQ(a->drillerState.oilAmount, 0);
  EXPECT_FLOAT_EQ(b->drillerState.oilAmount, 88);
  // A has nothing more to give, so the ten passes add ten units, all from B: 104 + 10.
  EXPECT_EQ(tank->_currentVolume(), 114);
  // Saved as it goes: at most about a game second behind (two units at 0.6 s a pass), both ends together.
  EXPECT_GE(DrillerState("B").oilAmount, 88);
  EXPECT_LE(DrillerState("B").oilAmount, 90);
  EXPECT_FLOAT_EQ(stored(), 202);
  // Writes out whatever is still waiting to be saved, after which the store must match the live
  // amounts exactly.
  Stored::FlushAll();  // a focus loss
  EXPECT_FLOAT_EQ(DrillerState("B").oilAmount, 88);
  EXPECT_EQ(Volume(), 114);
}

TEST_F(OilTankTest, AFullTankPumpsNothing) {
  MakeTank(1);
  Driller* a = MakeRig("A", 100);
  tank->connections[0].driller = a;
  world.advance(3.0);
  EXPECT_FLOAT_EQ(a->drillerState.oilAmount, 100);
  // Makes room for exactly two units. The rig gives those two, 100 to 98, and then pumping stops
  // again at 500.
  tank->UseVolume(2);
  world.advance(3.0);
  EXPECT_FLOAT_EQ(a->drillerState.oilAmount, 98);
  EXPECT_EQ(Volume(), 500);
}

// A rig gives at most what it holds and the tank gains at most what the rig gave: whole units while the rig
// holds one or more (and the tank has room for them), and the rig's last fraction of a unit drains into nothing,
// so the rig runs dry at 0 instead of below it.
TEST_F(OilTankTest, PumpingNeverMakesOilARigDoesNotHold) {
  struct Case {
    const char* name;
    float rigOil;
    int transfer;
    int tankBefore;
    float rigAfter;
    int tankAfter;
  };
  // With 2.4 units and a pipe of 1, two passes move whole units and a third drains the 0.4, so the
  // tank gains 2. With 3.5 and a pipe of 5, the tank gains 3 and the half is lost. From 498 the
  // tank has room for 2, so the big pipe takes only 2 and the rig keeps 98.
  const Case cases[] = {
      {"a fraction over two units", 2.4f, 1, 100, 0, 102},
      {"less than a unit", 0.3f, 1, 100, 0, 100},
      {"a big pipe from a small rig", 3.5f, 5, 100, 0, 103},
      {"a big pipe into a nearly full tank", 100, 5, 498, 98, 500},
      {"whole units", 3, 1, 100, 0, 103},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case builds its own world, because the tank takes its volume from the store when it
    // starts.
    GameWorld w;
    w.store().SetInt(OilTank::kCurrentVolumeKey, c.tankBefore);
    GameObject* g = w.Create("OilTank");
    OilTank* t = g->AddComponent<OilTank>();
    // Set before the first frame, so that already the first pass uses this pipe size.
    t->volumeTransferPerPipe = c.transfer;
    OilTankDrillerConnection slot;
    slot.tankSlot = w.Create("Slot", g)->transform();
    t->connections.push_back(slot);
    Driller* d = w.Create("Rig")->AddComponent<Driller>();
    d->drillerState = DrillerState("Rig");
    d->drillerState.oilAmount = c.rigOil;
    d->drillerState.initialAmount = c.rigOil;
    d->ropeEnd = w.Create("RopeEnd", d->gameObject())->transform();
    t->connections[0].driller = d;
    w.advance(6.0);  // ten passes: more than any case needs
    // Compared with a small tolerance, since taking units off a float such as 2.4 is not exact.
    EXPECT_NEAR(DrillerState("Rig").oilAmount, c.rigAfter, 1e-4);
    EXPECT_EQ(w.store().GetInt(OilTank::kCurrentVolumeKey), c.tankAfter);
  }
}

TEST_F(OilTankTest, PumpingIsTheSameAtThirtyAndThreeHundredFramesPerSecond) {
  int results[2];
  for (int run = 0; run < 2; ++run) {
    GameWorld w;
    w.store().SetInt(OilTank::kCurrentVolumeKey, 0);
    GameObject* g = w.Create("OilTank");
    OilTank* t = g->AddComponent<OilTank>();
    OilTankDrillerConnection c;
    c.tankSlot = w.Create("Slot", g)->transform();
    t->connections.push_back(c);
    Driller* d = w.Create("Rig")->AddComponent<Driller>();
    d->drillerState = DrillerState("Rig");
    d->drillerState.oilAmount = 1000;
    t->connections[0].driller = d;
    float dt = run == 0 ? 1.0f / 30 : 1.0f / 300;
    // Rounding gives whole frame counts, 369 at 30 per second and 3690 at 300, so both runs cover
    // the same 12.3 s.
    int frames = static_cast<int>(std::lround(12.3 / dt));
    w.step(frames, dt);
    results[run] = w.store().GetInt(OilTank::kCurrentVolumeKey);
  }
  EXPECT_EQ(results[0], results[1]);
  // The first pass comes at the start and the others every 0.6 s up to 12.0 s: 1 + 20 units.
  EXPECT_EQ(results[0], 21);  // 12.3 s at 0.6 s per pass
}

TEST_F(OilTankTest, HosesGoIntoFreeSlotsAndStayCarriedWhenTheTankIsFull) {
  MakeTank(2);
  Driller* keep = MakeRig("Keep", 50);
  // Slot 0 is taken beforehand, so two carried hoses compete for the one free slot.
  tank->connections[0].driller = keep;
  GameObject* player = world.Create("Player");
  auto* carrier = player->AddComponent<PlayerDrillConnecter>();
  Driller* a = MakeRig("A", 50);
  Driller* b = MakeRig("B", 50);
  carrier->addDriller(a);
  carrier->addDriller(b);

  carrier->Connect(tank);
  EXPECT_EQ(tank->connections[1].driller.get(), a);
  EXPECT_EQ(a->drillerState.connectedSlotId, 1);
  // The slot is saved with the rig as soon as the hose is plugged in; no flush is needed here.
  EXPECT_EQ(DrillerState("A").connectedSlotId, 1);
  EXPECT_EQ(a->ropeEnd->parent(), tank->connections[1].tankSlot.get());
  // -1 means not connected. With no slot left, B stays in the player's hands.
  EXPECT_EQ(b->drillerState.connectedSlotId, -1);
  EXPECT_EQ(world.store().GetInt(OilConnectionCheck::kConnectionMadeKey), 1);
  // A frame passes before the check, so a removal of the carrier that waits for the end of the
  // frame would show. It must stay while a hose is left to carry.
  world.step();
  ASSERT_EQ(player->GetComponent<PlayerDrillConnecter>(), carrier);

  // A slot frees up: the hose still carried goes in, the one already plugged in is not offered again.
  tank->connections[0].driller = nullptr;
  carrier->Connect(tank);
  EXPECT_EQ(tank->connections[0].driller.get(), b);
  EXPECT_EQ(tank->connections[1].driller.get(), a);
  EXPECT_EQ(b->drillerState.connectedSlotId, 0);
  world.step();
  // The last hose is plugged in, so the carrier removes itself from the player.
  EXPECT_EQ(player->GetComponent<PlayerDrillConnecter>(), nullptr);
}

TEST_F(OilTankTest, ThePlayerWalkingIntoTheTankPlugsInTheCarriedHoses) {
  MakeTank(1);
  tank->gameObject()->AddComponent<BoxCollider>()->isTrigger = true;
  // The box reaches 2 units from the tank's centre, so a player at 30 is well outside and one at 0
  // is inside.
  tank->gameObject()->GetComponent<BoxCollider>()->size = {4, 2, 4};
  GameObject* player = world.Create("Player");
  player->tag = "Player";
  player->transform()->setPosition({30, 0, 0});
  player->AddComponent<Rigidbody>();
  player->AddComponent<CapsuleCollider>()->radius = 0.5f;
  Driller* a = MakeRig("A", 50);
  player->AddComponent<PlayerDrillConnecter>()->addDriller(a);
  // Frames with the player far away come first, to show that carrying a hose alone connects
  // nothing.
  world.step(2);
  EXPECT_EQ(tank->connections[0].driller.get(), nullptr);
  player->transform()->setPosition({0, 0, 0});
  world.step(3);
  EXPECT_EQ(tank->connections[0].driller.get(), a);
  EXPECT_EQ(player->GetComponent<PlayerDrillConnecter>(), nullptr);
}

TEST_F(OilTankTest, ConnectionGateRevealsItsObjectOnceAHoseWasEverConnected) {
  GameObject* hidden = world.Create("Line");
  hidden->SetActive(false);
  GameObject* g = world.Create("Gate");
  // The gate is switched off while its component is added and wired, so that the component wakes
  // with its dependent object already set.
  g->SetActive(false);
  g->AddComponent<OilConnectionCheck>()->dependentObject = hidden;
  g->SetActive(true);
  world.advance(2.0);
  EXPECT_FALSE(hidden->activeSelf());
  OilConnectionCheck::Complete();
  // The gate notices the completion while time runs, so it gets a second to do so before the
  // object must be visible.
  world.advance(1.0);
  EXPECT_TRUE(hidden->activeSelf());
  ASSERT_EQ(focus->history.size(), 1u);
  EXPECT_EQ(focus->history[0].get(), hidden);

  // Next start: the stored flag reveals it at once, without a camera visit.
  OilConnectionCheck::isCompleted = false;
  GameObject* hidden2 = world.Create("Line2");
  hidden2->SetActive(false);
  GameObject* g2 = world.Create("Gate2");
  g2->SetActive(false);
  g2->AddComponent<OilConnectionCheck>()->dependentObject = hidden2;
  g2->SetActive(true);
  // No frame has passed since the gate was switched on: it reads the stored flag as it wakes and
  // brings the shared one back to true.
  EXPECT_TRUE(OilConnectionCheck::isCompleted);
  EXPECT_TRUE(hidden2->activeSelf());
  EXPECT_EQ(focus->history.size(), 1u);
}

}  // namespace

// The tank as a way to money for the arrow: only while the player, on foot, carries a rig's hose and a slot is
// free; a tank whose slots are all taken points nowhere until one frees.
TEST_F(OilTankTest, TheTankIsTheWayToMoneyWhileAHoseIsCarriedAndASlotIsFree) {
  MakeTank(1);
  OilPlayer& rig = world.MakeOilPlayer();
  world.step();
  // The offer depends on the shared player, so the carrier must sit on the very player that is
  // registered there.
  ASSERT_EQ(Lazy::player.get(), rig.player);
  Driller* carried = MakeRig("Carried", 50);
  Driller* other = MakeRig("Other", 50);
  struct NoVehicle : IVehicle {} forklift;
  struct Case {
    const char* name;
    bool carrying, slotTaken, driving, offered;
  };
  const Case cases[] = {{"a hose in hand, a slot free", true, false, false, true},
                        {"nothing carried", false, false, false, false},
                        {"every slot taken", true, true, false, false},
                        {"driving the forklift", true, false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* carrier = rig.root->GetComponent<PlayerDrillConnecter>();
    // Adds the carrier only if the player has none, since all cases reuse one player. Its list is
    // then cleared, so no hose is left over from the case before.
    if (!carrier) carrier = rig.root->AddComponent<PlayerDrillConnecter>();
    carrier->drillers.clear();
    if (c.carrying) carrier->addDriller(carried);
    // The slot is taken by another rig, so the carried hose itself stays unconnected.
    tank->connections[0].driller = c.slotTaken ? other : nullptr;
    Vehicles::driven = c.driving ? &forklift : nullptr;
    MoneyOffer offer;
    EXPECT_EQ(tank->MoneyOfferNow(offer), c.offered);
    if (c.offered) {
      EXPECT_EQ(offer.where, tank->transform());
      EXPECT_EQ(offer.priority, IMoneySource::kServe);
    }
  }
  // The forklift is a local of this test, and the shared pointer must not outlive it.
  Vehicles::driven = nullptr;
}
