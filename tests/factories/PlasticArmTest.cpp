// The plastic line's arm: barrels from its hole into a 200-unit tank, a roll from every 20 units onto the
// current plastic pallet, a fresh pallet when the forklift takes one, and what it stores.
#include "FactoriesFixture.h"
#include "support/LogCapture.h"

namespace factories_test {
namespace {

class PlasticArmTest : public FactoriesTest {
 protected:
  void StoreVolume(int v) { world.store().SetInt("OilTank_PlasticLine_CurrentVolume", v); }
  void StoreRolls(int v) { world.store().SetInt("PlasticLine_plasticRolls", v); }
  int StoredVolume() { return world.store().GetInt("OilTank_PlasticLine_CurrentVolume", -1); }
  int StoredRolls() { return world.store().GetInt("PlasticLine_plasticRolls", -1); }
  // A barrel settled in the hole (its layout marks it at once).
  Ref<ProductItem> DropBarrel() {
    Ref<ProductItem> b = empty->Generate(nullptr);
    plasticHole->Pull(b.get(), nullptr);
    return b;
  }
};

TEST_F(PlasticArmTest, AGrabPoursTenUnitsUntilTheTankIsFull) {
  struct Case {
    int volume;
    bool taken;
  } cases[] = {{0, true}, {190, true}, {200, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    Reset();
    StoreVolume(c.volume);
    MakePlasticArm();
    Ref<ProductItem> barrel = DropBarrel();
    plasticArm->Grab();
    // The barrel leaves the stored hole and its units reach the tank in the same frame.
    EXPECT_EQ(plasticHole->productCount(), c.taken ? 0 : 1);
    EXPECT_EQ(StoredVolume(), c.taken ? c.volume + 10 : c.volume);
    EXPECT_EQ(plasticArm->_barrelItemOnHand.get(), c.taken ? barrel.get() : nullptr);
    plasticArm->Release();
    world.advance(0.5);
    EXPECT_EQ(static_cast<bool>(barrel), !c.taken) << "an emptied barrel shrinks away over 0.4 s";
    EXPECT_EQ(StoredVolume(), c.taken ? c.volume + 10 : c.volume) << "Release adds nothing more";
  }
}

TEST_F(PlasticArmTest, TheWorkingCycleRunsWhileABarrelWaitsAndTheTankHasRoom) {
  StoreVolume(190);
  MakePlasticArm();
  world.advance(1.1);
  EXPECT_FALSE(plasticArm->handAnimPlaying);
  DropBarrel();
  world.advance(1);
  EXPECT_TRUE(plasticArm->handAnimPlaying);
  plasticArm->Grab();
  plasticArm->Release();
  DropBarrel();
  world.advance(1);
  EXPECT_FALSE(plasticArm->handAnimPlaying) << "a full tank ends the cycle once the hand is empty";
  EXPECT_EQ(plasticHole->productCount(), 1);
}

// The first roll 5 s after the start, each after at least 7 s; 20 units each.
TEST_F(PlasticArmTest, TwentyUnitsMakeARollOnThePallet) {
  struct Case {
    int volume;
    std::vector<int> rollsAt7, rollsAt14;
    int volumeLeft;
  } cases[] = {{19, {0}, {0}, 19}, {20, {1}, {1}, 0}, {45, {1}, {2}, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    Reset();
    StoreVolume(c.volume);
    MakePlasticArm();
    world.advance(5.05);
    if (c.volume >= 20) {
      EXPECT_EQ(StoredVolume(), c.volume - 20) << "the units go when the roll starts";
      EXPECT_EQ(StoredRolls(), 1) << "and the roll counts in the same frame";
      EXPECT_EQ(PlasticPallets(), std::vector<int>{0}) << "still on its way";
    }
    world.advance(2);
    EXPECT_EQ(PlasticPallets(), c.rollsAt7);
    world.advance(7);
    EXPECT_EQ(PlasticPallets(), c.rollsAt14);
    world.advance(20);
    EXPECT_EQ(StoredVolume(), c.volumeLeft);
    EXPECT_EQ(plasticArm->rollsMade, c.rollsAt14[0]);
  }
}

TEST_F(PlasticArmTest, AFullPalletStopsTheRollsAndStoredRollsComeBack) {
  struct Case {
    int stored;
    int rolls;
    bool warned;
  } cases[] = {{-1, 0, false}, {3, 3, false}, {6, 6, false}, {40, 6, true}, {-2, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Reset();
    if (c.stored != -1) StoreRolls(c.stored);
    StoreVolume(100);
    LogCapture log;
    MakePlasticArm();
    EXPECT_EQ(PlasticPallets(), std::vector<int>{c.rolls});
    EXPECT_EQ(log.CountText("\"PlasticLine_plasticRolls\" holds"), c.warned ? 1 : 0);
    if (c.rolls == 6) {
      world.advance(30);
      EXPECT_EQ(PlasticPallets(), std::vector<int>{6}) << "no seventh roll";
      EXPECT_EQ(StoredVolume(), 100);
    }
  }
}

// The forks lift the pallet: the rolls on it leave the count in that frame, a new pallet grows in its place
// (0.4 s), and a roll already on its way lands on the new one.
TEST_F(PlasticArmTest, ATakenPalletIsReplacedAtOnceAndARollOnItsWayLandsOnTheNewOne) {
  StoreRolls(4);
  StoreVolume(20);
  MakePlasticArm();
  world.advance(5.05);  // the fifth roll is on the belt
  ASSERT_EQ(StoredRolls(), 5);
  Ref<PlasticPallette> old = plasticArm->pallette;
  old->PalletteGrabbed();
  ProductItem* lifted = plasticStack->UseProduct(0, nullptr);
  ASSERT_EQ(lifted, old->GetComponent<ProductItem>());
  EXPECT_EQ(StoredRolls(), 1) << "the four lifted rolls leave the count";
  ASSERT_EQ(PlasticPallets(), std::vector<int>{0});
  PlasticPallette* fresh = plasticArm->pallette.get();
  ASSERT_NE(fresh, old.get());
  EXPECT_EQ(fresh->barrelCapacity, 6);
  EXPECT_EQ(fresh->roboticArmPlastic.get(), plasticArm);
  EXPECT_LT(fresh->transform()->localScale().x, 0.5f);
  world.advance(0.5);
  EXPECT_NEAR(fresh->transform()->localScale().x, 1, 1e-4);
  world.advance(2);
  EXPECT_EQ(PlasticPallets(), std::vector<int>{1});
  EXPECT_EQ(old->barrelCount(), 4);
}

TEST_F(PlasticArmTest, RollsTakenOneByOneLeaveTheCount) {
  StoreRolls(3);
  MakePlasticArm();
  plasticArm->BarrelTakenOff();
  EXPECT_EQ(StoredRolls(), 2);
}

}  // namespace
}  // namespace factories_test
