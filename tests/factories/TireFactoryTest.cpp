// The tire factory: green barrels from the forks into its tank, a tire from every 10 units at its level's pace,
// tires on pallets of six at the output, its stored volume, level and tires, and its two upgrades.
#include "FactoriesFixture.h"
#include "factories/TireFactory.h"
#include "support/LogCapture.h"

namespace factories_test {
namespace {

// Builds a tire factory by hand in a test world and checks how its tank, tire count and pallets
// move together over simulated time. A test writes stored values first, then calls MakeFactory,
// whose step starts the factory, and then advances the clock or calls the methods the forks would
// call. Results are read from the factory, from the store and from the pallets themselves. The
// last two can differ for a while, because a tire is counted when it starts and reaches its pallet
// later.
class TireFactoryTest : public FactoriesTest {
 protected:
  TireFactoryTest() {
    tire = Resources::Load<ProductDefinition>("Tire");
    green = Resources::Load<ProductDefinition>("GreenBarrel");
    tirePallet = Resources::Load<ProductDefinition>("TirePallet");
  }

  // A factory named "Factory" (its keys "FactoryOilTankCurrentVolume", ...) with an output stack of
  // `places` pallets and three level models; stored values are set before it starts.
  TireFactory* MakeFactory(int places = 4) {
    GameObject* g = world.Create("Factory");
    factory = g->AddComponent<TireFactory>();
    factory->palletteContainer = Grid(world.Create("Output", g), places);
    factory->palletteDefinition = tirePallet;
    factory->tireDefinition = tire;
    factory->tireStartTransform = world.Create("TireStart", g)->transform();
    GameObject* end = world.Create("TireEnd", g);
    end->transform()->setLocalPosition({0, 0, -2});
    factory->tireEndTransform = end->transform();
    factory->holeBarrelTransform = world.Create("Hole", g)->transform();
    // The index is the level: model i and its animator sit on the same object, and the upgrade
    // test expects entry i to be the active one at level i.
    for (int i = 0; i < 3; ++i) {
      GameObject* model = world.Create("Model_" + std::to_string(i), g);
      factory->tireFactories.emplace_back(model);
      factory->tankAnimators.emplace_back(model->AddComponent<Animator>());
    }
    fx = world.Create("Confetti", g)->AddComponent<ParticleSystem>();
    factory->confettiFx = fx;
    // The fields above are assigned after AddComponent, so the factory can only build its pallets
    // from them in this step. With 10 units or more in the tank and room on the stack, the first
    // tire also starts here, so a test sees its oil already gone when MakeFactory returns.
    world.step();
    return factory;
  }
  // The suffix is joined straight onto "Factory", and the keys differ in style: "OilTankLevel" has
  // no underscore, while "_barrelCount" needs its own.
  void Store(const std::string& suffix, int v) { world.store().SetInt("Factory" + suffix, v); }
  // A missing key reads as -1, so it can't pass for a stored 0.
  int Stored(const std::string& suffix) { return world.store().GetInt("Factory" + suffix, -1); }

  // Lists the tires on each pallet in stack order, so {6, 1} is a full first pallet and a second
  // with one tire. A tire still on its way is not in the list, though _tireCount() already
  // includes it.
  std::vector<int> Pallets() {
    std::vector<int> tires;
    ProductContainer* stack = factory->palletteContainer.get();
    for (auto& item : stack->products) tires.push_back(item->GetComponent<Pallette>()->barrelCount());
    return tires;
  }

  ProductDefinition* tire = nullptr;
  ProductDefinition* green = nullptr;
  ProductDefinition* tirePallet = nullptr;
  TireFactory* factory = nullptr;
  ParticleSystem* fx = nullptr;
};

TEST_F(TireFactoryTest, StoredTiresComeBackOnPalletsOfSixWithinTheStack) {
  struct Case {
    int stored;  // -1: a first play
    std::vector<int> pallets;
    int count;     // the count read back
    bool warned;   // a stored count outside 0..places x 6 (read as 0)
  } cases[] = {
      {-1, {0}, 0, false},
      {0, {0}, 0, false},
      {12, {6, 6}, 12, false},
      {13, {6, 6, 1}, 13, false},
      {24, {6, 6, 6, 6}, 24, false},
      {1000000, {0}, 0, true},  // read as none: a damaged count hands out no tires nobody made
      {-3, {0}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Reset();
    if (c.stored != -1) Store("_barrelCount", c.stored);
    LogCapture log;
    MakeFactory(4);
    EXPECT_EQ(Pallets(), c.pallets);
    EXPECT_EQ(factory->_tireCount(), c.count);
    EXPECT_EQ(log.CountText("\"Factory_barrelCount\" holds"), c.warned ? 1 : 0) << "said once";
  }
}

TEST_F(TireFactoryTest, AFreshFactoryShowsAnEmptyPalletAndAnEmptyTankAndMakesNothing) {
  MakeFactory();
  GameObject* signObj = world.Create("Sign");
  auto* label = world.Create("Label", signObj)->AddComponent<Text>();
  auto* sign = signObj->AddComponent<Velmor::Engines::Dravik::Main::ProductCapacityCanvas>();
  sign->capacityText = label;
  factory->_productCapacityCanvas = sign;
  factory->UpdateOilWeight();
  EXPECT_EQ(label->text, "0/500");
  EXPECT_EQ(factory->maxVolume, 500);
  // A level 0 cycle takes 11.1 s, so 30 s would show at least two tires if an empty tank could
  // make them.
  world.advance(30);
  EXPECT_EQ(Pallets(), std::vector<int>{0});
  EXPECT_EQ(factory->_tireCount(), 0);
}

TEST_F(TireFactoryTest, TheTankTakesWholeBarrelsUpToItsCapacityAndSwallowsThem) {
  // 480 of 500 leaves room for exactly two barrels of 10 units, so the second one closes the tank.
  Store("OilTankCurrentVolume", 480);
  Store("OilTankLevel", 0);
  Store("_barrelCount", 6);
  MakeFactory(1);  // one pallet place, full at once: nothing is made meanwhile
  ASSERT_TRUE(factory->IsTaking());
  Ref<ProductItem> a = green->Generate(nullptr);
  ASSERT_TRUE(factory->HasRoomFor(*a));
  factory->Take(a.get(), nullptr);
  // The volume rises inside Take, while the barrel object lives on until its animation ends.
  EXPECT_EQ(factory->_currentVolume(), 490);
  factory->Take(green->Generate(nullptr), nullptr);
  EXPECT_EQ(factory->_currentVolume(), 500);
  EXPECT_FALSE(factory->IsTaking());
  EXPECT_FALSE(factory->HasRoomFor(*green->Generate(nullptr)));
  EXPECT_TRUE(a) << "swallowed over 0.8 s";
  world.advance(0.9);
  EXPECT_FALSE(a);
}

// One tire every 1 + 0.1 + I s: the first goes onto the pallet 1.1 s after the start, the second I s later
// plus its own 1.1 s. The oil and the count go together when the tire starts.
TEST_F(TireFactoryTest, ATireEveryElevenSevenOrFourSecondsByLevel) {
  struct Case {
    int level;
    float interval;
  } cases[] = {{0, 10}, {1, 6}, {2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Reset();
    Store("OilTankLevel", c.level);
    Store("OilTankCurrentVolume", 25);
    MakeFactory();
    EXPECT_EQ(factory->_currentVolume(), 15) << "the first tire's oil is taken at once";
    EXPECT_EQ(factory->_tireCount(), 1) << "and the tire counted in the same frame";
    EXPECT_EQ(Pallets(), std::vector<int>{0});
    world.advance(1.15);
    EXPECT_EQ(Pallets(), std::vector<int>{1});
    // At level 0 this stops at 1.15 + 9.9 = 11.05 s, just before the second tire starts at 11.1 s,
    // so the volume must still be 15. The next 1.2 s reach 12.25 s, past its landing at 12.2 s.
    world.advance(c.interval - 0.1);
    EXPECT_EQ(factory->_currentVolume(), 15);
    world.advance(0.1 + 1.1);
    EXPECT_EQ(factory->_currentVolume(), 5);
    EXPECT_EQ(Pallets(), std::vector<int>{2});
    world.advance(c.interval * 3);
    EXPECT_EQ(factory->_currentVolume(), 5) << "5 units make no tire";
    EXPECT_EQ(factory->_tireCount(), 2);
    EXPECT_EQ(factory->tiresMade, 2);
  }
}

// At level 2 a cycle is 4.1 s. The stored 5 becomes 6 with the tire that lands at 1.1 s, and the
// seventh lands at 5.2 s, before the check at 5.3 s. Two places hold 12 tires, so 7 are made and
// 200 - 70 = 130 units stay in the tank.
TEST_F(TireFactoryTest, TheSeventhTireStartsASecondPalletAndAFullStackStopsProduction) {
  Store("OilTankLevel", 2);
  Store("OilTankCurrentVolume", 200);
  Store("_barrelCount", 5);
  MakeFactory(2);
  world.advance(1.2);
  EXPECT_EQ(Pallets(), (std::vector<int>{6}));
  world.advance(4.1);
  EXPECT_EQ(Pallets(), (std::vector<int>{6, 1}));
  world.advance(60);
  EXPECT_EQ(Pallets(), (std::vector<int>{6, 6})) << "no third pallet on a stack of two";
  EXPECT_EQ(factory->_tireCount(), 12);
  EXPECT_EQ(factory->_currentVolume(), 130);
  // Taking a pallet makes room again.
  factory->PalletteGrabbedCallback(6);
  // The callback lowers the count from 12 to 6 and this call takes the pallet off the stack.
  // Production needs the freed place, and one more tire then brings the count to 7.
  factory->palletteContainer->UseProduct(0, nullptr);
  world.advance(4.2);
  EXPECT_EQ(Pallets(), (std::vector<int>{6, 1}));
  EXPECT_EQ(factory->_tireCount(), 7);
}

TEST_F(TireFactoryTest, TakingTiresLowersTheStoredCountAndTheStackKeepsAPallet) {
  Store("_barrelCount", 6);
  MakeFactory();
  ASSERT_EQ(Pallets(), std::vector<int>{6});
  // The forks top up from the top pallet first, one tire at a time.
  factory->BarrelTakenOff();
  EXPECT_EQ(Stored("_barrelCount"), 5);
  // Then the only pallet goes: an empty one takes its place.
  factory->PalletteGrabbedCallback(5);
  EXPECT_EQ(Stored("_barrelCount"), 0);
  factory->palletteContainer->UseProduct(0, nullptr);
  // No time passes after UseProduct, so the empty pallet has to appear within that call.
  EXPECT_EQ(Pallets(), std::vector<int>{0});
}

// The third step repeats the second: an upgrade at level 2 must leave level, capacity, interval
// and model as they are.
TEST_F(TireFactoryTest, UpgradesShowTheNextModelAndStopAtLevelTwo) {
  MakeFactory();
  struct Step {
    int level, capacity;
    float interval;
  } steps[] = {{1, 1000, 6}, {2, 2000, 3}, {2, 2000, 3}};
  for (const Step& s : steps) {
    factory->Upgrade();
    EXPECT_EQ(factory->_level(), s.level);
    EXPECT_EQ(Stored("OilTankLevel"), s.level);
    EXPECT_EQ(factory->maxVolume, s.capacity);
    EXPECT_FLOAT_EQ(factory->ProductionInterval(), s.interval);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(factory->tireFactories[static_cast<size_t>(i)]->activeSelf(), i == s.level);
    EXPECT_EQ(factory->_currentAnimator.get(), factory->tankAnimators[static_cast<size_t>(s.level)].get());
  }
  EXPECT_TRUE(fx->isPlaying());
}

// Level and volume are pulled to the nearest allowed value, so level 7 reads as 2. The tire count
// is treated differently: one too high reads as 0, not as a full stack.
TEST_F(TireFactoryTest, AStoredLevelOrVolumeOutOfRangeReadsAsTheNearestWithAWarning) {
  struct Case {
    int level, volume;
    int readLevel, readVolume;
    const char* warning;
  } cases[] = {
      {7, 0, 2, 0, "\"FactoryOilTankLevel\" holds 7; 2 is used"},
      {-1, 0, 0, 0, "\"FactoryOilTankLevel\" holds -1; 0 is used"},
      {0, -40, 0, 0, "\"FactoryOilTankCurrentVolume\" holds -40; 0 is used"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    Reset();
    Store("OilTankLevel", c.level);
    Store("OilTankCurrentVolume", c.volume);
    // The capture has to exist before MakeFactory, since the stored values are read while the
    // factory starts. The second that follows shows that the warning isn't repeated.
    LogCapture log;
    MakeFactory();
    world.advance(1);
    EXPECT_EQ(factory->_level(), c.readLevel);
    EXPECT_EQ(factory->_currentVolume(), c.readVolume);
    EXPECT_EQ(log.CountText(c.warning), 1);
  }
}

TEST_F(TireFactoryTest, TheDoorsSlideOpenAndShutWithTheForks) {
  MakeFactory();
  GameObject* g = factory->gameObject();
  // The markers share the doors' parent, so their local positions can be compared directly with
  // those of the doors.
  auto node = [&](const char* name, Vec3 at) {
    Transform* t = world.Create(name, g)->transform();
    t->setLocalPosition(at);
    return t;
  };
  GameObject* right = world.Create("RightDoor", g);
  GameObject* left = world.Create("LeftDoor", g);
  factory->rightDoor = right;
  factory->leftDoor = left;
  factory->rightDoorOpenTransform = node("RightOpen", {2, 0, 0});
  factory->rightDoorClosedTransform = node("RightClosed", {0.5f, 0, 0});
  factory->leftDoorOpenTransform = node("LeftOpen", {-2, 0, 0});
  factory->leftDoorClosedTransform = node("LeftClosed", {-0.5f, 0, 0});
  // Both doors begin at local x 0, which is neither open nor closed, so each toggle has to move
  // them to pass. The slide must be over within 0.45 s.
  factory->toggleInteraction(true);
  world.advance(0.45);
  EXPECT_FLOAT_EQ(right->transform()->localPosition().x, 2);
  EXPECT_FLOAT_EQ(left->transform()->localPosition().x, -2);
  factory->toggleInteraction(false);
  world.advance(0.45);
  EXPECT_FLOAT_EQ(right->transform()->localPosition().x, 0.5f);
  EXPECT_FLOAT_EQ(left->transform()->localPosition().x, -0.5f);
}

}  // namespace
}  // namespace factories_test
