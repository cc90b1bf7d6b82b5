// The robotic arm and its output machines: requests, oil, the line's timings per pipe level, pallets.
#include "FactoriesFixture.h"
#include "support/LogCapture.h"

namespace factories_test {
namespace {

// A machine queues its index with the arm, a barrel is dropped in the hole, and the test calls
// Grab and Release by hand; simulated time then carries the barrel through to a pallet. MakeLine
// comes before MakeMachine, and stored counts or pipe levels are written before the machine is
// made, under keys that begin with its object name. Tests that loop over whole lines call Reset
// first, which clears the scene and the store.
TEST_F(FactoriesTest, TheArmWorksOnlyWithARequestAndTenFreeUnits) {
  struct Case {
    int volume;
    bool request;
    bool available;
  };
  // The oil limit is tried from both sides, 9 and 10 units; the last case shows that plenty of oil
  // is no use without a request.
  for (Case c : {Case{9, true, false}, Case{10, true, true}, Case{500, false, false}}) {
    Reset();
    MakeLine(c.volume);
    if (c.request) arm->productionRequestIndexQueue.push_back(0);
    EXPECT_EQ(arm->ProductionAvailable(), c.available) << c.volume << " request " << c.request;
  }
}

TEST_F(FactoriesTest, MachinesAreSortedAndShowTheMainLaneUpToTheirLane) {
  MakeLine();
  OutputMachine* two = MakeMachine("Machine_2", 2);
  world.step();
  EXPECT_TRUE(lanes[0]->activeSelf() && lanes[1]->activeSelf() && lanes[2]->activeSelf());
  // This machine joins later but has the smaller index, so finding it first shows that the order
  // follows the index and not the time of joining.
  OutputMachine* zero = MakeMachine("Machine_0", 0);
  world.step();
  ASSERT_EQ(arm->outputMachines.size(), 2u);
  EXPECT_EQ(arm->outputMachines[0].get(), zero);
  EXPECT_EQ(arm->outputMachines[1].get(), two);
}

TEST_F(FactoriesTest, StoredBarrelsComeBackOnPalletsOfSix) {
  struct Case {
    int stored;  // -1: a first play
    std::vector<int> pallets;
  };
  // 13 splits into 6 + 6 + 1, and 0 still gives one empty pallet. With no stored key the machine
  // starts with 12.
  const Case cases[] = {{-1, {6, 6}}, {13, {6, 6, 1}}, {0, {0}}, {6, {6}}};
  MakeLine();
  int n = 0;
  for (const Case& c : cases) {
    // A new name for each case keeps its stored count apart from the earlier machines, which are
    // still in the scene.
    std::string name = "Machine_" + std::to_string(n++);
    if (c.stored >= 0) world.store().SetInt(name + "_barrelCount", c.stored);
    OutputMachine* m = MakeMachine(name, 0);
    world.step();
    ASSERT_EQ(PalletsOf(m), static_cast<int>(c.pallets.size())) << name;
    for (size_t i = 0; i < c.pallets.size(); ++i) EXPECT_EQ(BarrelsOn(m, static_cast<int>(i)), c.pallets[i]) << name;
    EXPECT_EQ(m->_barrelCount(), c.stored < 0 ? 12 : c.stored);
  }
}

TEST_F(FactoriesTest, AMachineAsksOnceAndStopsAskingNearItsCapacity) {
  MakeLine();
  // With 29 barrels this machine does not ask, so the one entry in the queue must be index 0 from
  // the other.
  world.store().SetInt("Full_barrelCount", 29);
  MakeMachine("Full", 1);
  OutputMachine* m = MakeMachine("Machine", 0);
  world.advance(2);
  ASSERT_EQ(arm->productionRequestIndexQueue.size(), 1u);  // once, not every 0.3 s
  EXPECT_EQ(arm->productionRequestIndexQueue.front(), 0);
  EXPECT_FALSE(m->canRequest);
}

// From Release to the barrel on the pallet; oil reserved at the machine's choice and taken at the pump.
TEST_F(FactoriesTest, TheLineTakesItsTimePerPipeLevelAndTheOilAtThePump) {
  struct Case {
    int pipeLevel;
    double seconds;
  };
  for (Case c : {Case{0, 13.15}, Case{1, 9.65}, Case{2, 4.85}}) {
    SCOPED_TRACE(c.pipeLevel);
    Reset();
    MakeLine();
    world.store().SetInt("Machine_pipeLevel", c.pipeLevel);
    world.store().SetInt("Machine_barrelCount", 6);
    OutputMachine* m = MakeMachine("Machine", 0);
    world.advance(0.5);  // the machine has asked
    DropBarrel();
    arm->Grab();
    ASSERT_TRUE(arm->_barrelItemOnHand);
    EXPECT_EQ(hole->productCount(), 0);
    arm->Release();
    world.advance(0.25);
    // 500 units less the 10 reserved leave 490 free, so 491 is refused while the tank still reads
    // 500.
    EXPECT_FALSE(tank->CanReserveVolume(491));  // reserved, not taken
    EXPECT_EQ(tank->_currentVolume(), 500);
    EXPECT_TRUE(arm->productionRequestIndexQueue.empty());
    // This stops 0.05 s before the barrel is due, and the 0.1 s below carries it past: for level 0
    // the checks fall at 13.10 and 13.20 s.
    world.advance(c.seconds - 0.25 - 0.05);
    EXPECT_EQ(tank->_currentVolume(), 490);
    // The reservation ends when the oil is taken; if it were still held, only 480 would be free.
    EXPECT_TRUE(tank->CanReserveVolume(490));
    EXPECT_EQ(m->_barrelCount(), 6) << "not yet on the pallet";
    world.advance(0.1);
    EXPECT_EQ(m->_barrelCount(), 7);
    ASSERT_EQ(PalletsOf(m), 1);
    EXPECT_EQ(BarrelsOn(m, 0), 7);
    Pallette* p = m->LastPallette();
    EXPECT_EQ(p->reservedBarrel, 1);
    EXPECT_EQ(p->BarrelContainer->products.back()->definition, fuel);
  }
}

TEST_F(FactoriesTest, AFullTopPalletGetsANewOneAndUpgradesStopAtTwo) {
  MakeLine();
  world.store().SetInt("Machine_barrelCount", 12);
  OutputMachine* m = MakeMachine("Machine", 0);
  world.step();
  // Fill the last pallet to its capacity of 12: the next barrel starts a new pallet.
  Pallette* last = m->LastPallette();
  while (last->barrelCount() < last->barrelCapacity) last->BarrelContainer->Pull(fuel->Generate(nullptr), nullptr);
  world.advance(0.5);
  DropBarrel();
  arm->Grab();
  arm->Release();
  LogCapture log;
  // At pipe level 0 a barrel takes 13.15 s, so 14 s is enough for one.
  world.advance(14);
  EXPECT_EQ(log.Count("^IF \\(Pallet, Output\\)$"), 1);
  EXPECT_EQ(PalletsOf(m), 3);
  EXPECT_EQ(BarrelsOn(m, 2), 1);

  EXPECT_EQ(m->_oilPipeLevel(), 0);
  m->Upgrade();
  m->Upgrade();
  m->Upgrade();
  EXPECT_EQ(m->_oilPipeLevel(), 2);
}

TEST_F(FactoriesTest, GrabWaitsForASettledBarrelAndReleaseWithAnEmptyHandDoesNothing) {
  MakeLine();
  MakeMachine("Machine", 0);
  world.advance(0.5);
  hole->Pull(empty->Generate(nullptr), nullptr);  // still on its way in
  arm->Grab();
  EXPECT_FALSE(arm->_barrelItemOnHand);
  arm->Release();
  world.advance(0.5);
  // The barrel is still in the hole and the request still queued, so the early Grab and the empty
  // Release used up neither.
  EXPECT_EQ(hole->productCount(), 1);
  EXPECT_EQ(arm->productionRequestIndexQueue.size(), 1u);
  arm->Grab();
  EXPECT_TRUE(arm->_barrelItemOnHand);
}

}  // namespace
}  // namespace factories_test
