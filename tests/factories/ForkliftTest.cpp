// The forklift: levels, gears, getting in and out through the game manager's buttons, driving, and the
// forks loading at pallet stacks and unloading at drop zones.
#include "FactoriesFixture.h"
#include "core/GameManager.h"
#include "core/Vehicle.h"
#include "factories/Forklift.h"
#include "factories/ForkliftHolder.h"
#include "factories/TireFactory.h"
#include "framework/main/transfer/ProductTakerLink.h"
#include "framework/main/products/CarryProductSequencer.h"
#include "platform/input/Input.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Instantiate.h"
#include "platform/mesh/Renderer.h"
#include "player/PlayerOil.h"
#include "station/FuelTank.h"
#include "station/GasStation.h"
#include "support/Expect.h"
#include "support/LogCapture.h"

namespace factories_test {
namespace {

using Velmor::Engines::Dravik::Base::PlayerOil;
using Velmor::Engines::Dravik::Base::IProductTaker;
using Velmor::Engines::Dravik::Main::CarryProductSequencer;
using Velmor::Engines::Dravik::Main::ProductTakerLink;

// A receiver with room for `room` barrels that keeps what it takes and notes its doors (a factory's zone).
class FakeTaker : public Behaviour, public IProductTaker {
 public:
  void toggleInteraction(bool open) override { doors += open ? "open " : "closed "; }
  bool HasRoomFor(ProductItem&) override { return taken < room; }
  void Take(ProductItem* item, GameObject*) override {
    ++taken;
    if (item) Destroy(item->gameObject());
  }
  int room = 0;
  int taken = 0;
  std::string doors;
};

// The fixture assembles a forklift, its forks and a game manager in code, and the tests play the
// part of physics by calling the holder's trigger handlers themselves. MakeForklift must run
// first, since it fills the pointers the tests use. Pallets go from a stack tagged "Pallette" to
// the forks and from the forks to a zone tagged "DropZone"; both transfers take simulated time, so
// a test advances the world before it counts. The vehicle registry is static and outlives a test,
// so it is reset before and after each one.
class ForkliftTest : public FactoriesTest {
 protected:
  ForkliftTest() { Vehicles::Reset(); }
  ~ForkliftTest() override { Vehicles::Reset(); }

  void MakeForklift() {
    gm = world.Create("GameManager")->AddComponent<GameManager>();
    GameObject* cam = world.Create("ForkliftCamera");
    gm->forkliftVCAM = cam->AddComponent<VirtualCamera>();
    // The camera starts switched off, so that finding it active after Enter shows that getting in
    // switched it on.
    cam->SetActive(false);
    exitButton = world.Create("ExitButton");
    GameObject* f = world.Create("Forklift");
    f->AddComponent<Rigidbody>();
    f->AddComponent<BoxCollider>();
    for (int i = 0; i < 3; ++i) bodies[i] = world.Create("Body_" + std::to_string(i), f);
    GameObject* forksObj = world.Create("Forks", f);
    forks = forksObj->AddComponent<ProductContainer>();
    layout = forksObj->AddComponent<CarryProductSequencer>();
    holder = forksObj->AddComponent<ForkliftHolder>();
    holder->forkliftPalletteContainer = forks;
    holder->gasProductDefinition = fuel;
    holder->greenProductDefinition = Resources::Load<ProductDefinition>("GreenBarrel");
    forklift = f->AddComponent<Forklift>();
    for (auto* b : bodies) forklift->upgradeBodies.emplace_back(b);
    // A new store gives level 0, so the forks start with one place. Tests that need more call
    // SetLevel again.
    forklift->SetLevel(Forklift::level());
    world.step();
  }

  // A pallet stack tagged "Pallette" with pallets holding these many barrels of `kind`.
  ProductContainer* MakeStack(GameObject* parent, std::vector<int> barrels, ProductDefinition* kind) {
    GameObject* g = world.Create("Stack", parent);
    g->tag = "Pallette";
    // Each call overwrites stackTrigger, so it belongs to the latest stack made.
    stackTrigger = g->AddComponent<BoxCollider>();
    stackTrigger->isTrigger = true;
    ProductContainer* stack = Grid(g, 12);
    // The list runs from the bottom pallet to the top one: {6, 2} leaves the pallet of 2 on top,
    // where topping up begins.
    for (int n : barrels) stack->Pull(Loaded(n, kind), nullptr);
    return stack;
  }
  // The pallet comes first because the barrels are pulled into its own BarrelContainer. It is in
  // no stack yet; the caller pulls it into one. With n = 0 it stays empty.
  ProductItem* Loaded(int n, ProductDefinition* kind) {
    ProductItem* p = pallet->Generate(nullptr);
    auto* pal = p->GetComponent<Pallette>();
    for (int i = 0; i < n; ++i) pal->BarrelContainer->Pull(kind->Generate(nullptr), nullptr);
    return p;
  }
  // The index is not checked, so tests that depend on how many pallets are left assert the count
  // first.
  int BarrelsAt(ProductContainer* c, int i) {
    return c->products[static_cast<size_t>(i)]->GetComponent<Pallette>()->barrelCount();
  }

  GameManager* gm = nullptr;
  GameObject* exitButton = nullptr;
  GameObject* bodies[3] = {};
  ProductContainer* forks = nullptr;
  CarryProductSequencer* layout = nullptr;
  ForkliftHolder* holder = nullptr;
  Forklift* forklift = nullptr;
  BoxCollider* stackTrigger = nullptr;
};

TEST_F(ForkliftTest, TheLevelSetsForksBodyAndStoredLevel) {
  MakeForklift();
  EXPECT_FALSE(exitButton->activeSelf());
  EXPECT_EQ(layout->GetCapacity(), 1);
  LogCapture log;
  for (int level : {2, 1}) {
    forklift->SetLevel(level);
    EXPECT_EQ(world.store().GetInt("Forklift_level", -1), level);
    EXPECT_EQ(layout->GetCapacity(), level + 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(bodies[i]->activeSelf(), i == level) << level;
  }
  EXPECT_EQ(log.Count("^forklift Level 2$"), 1);

  // Past the last model (or below the first) the level is clamped to the models there are: a body shows and
  // the forks hold no more than the last model's.
  for (auto [asked, kept] : {std::pair{3, 2}, std::pair{7, 2}, std::pair{-1, 0}}) {
    SCOPED_TRACE(asked);
    forklift->SetLevel(asked);
    EXPECT_EQ(world.store().GetInt("Forklift_level", -1), kept);
    EXPECT_EQ(layout->GetCapacity(), kept + 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(bodies[i]->activeSelf(), i == kept);
  }
  EXPECT_EQ(log.Count("^forklift: level 3 is not a model; level 2 instead$"), 1);
}

TEST_F(ForkliftTest, ThePlayerGetsInDrivesSwitchesGearAndGetsOutThroughTheButtons) {
  MakeForklift();
  GameObject* playerObj = Instantiate(TemplateRef{"Player", {}});
  world.step();
  auto* player = playerObj->GetComponent<PlayerOil>();
  forklift->Enter(player);
  EXPECT_EQ(forklift->state, States::Moving);
  EXPECT_EQ(Vehicles::driven, forklift);
  EXPECT_TRUE(exitButton->activeSelf());
  EXPECT_TRUE(gm->forkliftVCAM->gameObject()->activeSelf());
  EXPECT_FALSE(player->isJoystickEnabled);
  EXPECT_EQ(playerObj->parent(), forklift->gameObject());

  // Pushed up (camera yaw 0): forward gear speeds up towards the level's 7.
  Input::SetJoystick({0, 1});
  world.advance(1);
  float forward = forklift->currentSpeed;
  EXPECT_GT(forward, 1);
  EXPECT_LT(forward, 7);
  // Released: the target is 0 and the speed falls at rate 8 per second.
  Input::SetJoystick({0, 0});
  world.step(1, 0.02f);
  world.step(1, 0.02f);
  // The target speed drops at once while the actual speed eases down, so the two are checked
  // apart: two short steps need only take currentSpeed below nine tenths of what it was.
  EXPECT_EQ(forklift->speed, 0);
  EXPECT_LT(forklift->currentSpeed, forward * 0.9f);
  gm->OnGearChange();
  EXPECT_FALSE(forklift->forward);
  // The stick is pushed the same way as for driving forward; the gear alone makes the speed
  // negative.
  Input::SetJoystick({0, 1});
  world.advance(3);
  EXPECT_LT(forklift->currentSpeed, -1) << "reverse";
  // The stick is centred before getting out, because the player's own joystick control comes back
  // with the exit and would start it walking.
  Input::SetJoystick({0, 0});

  gm->OnForkliftExit();
  EXPECT_EQ(forklift->state, States::Parked);
  EXPECT_EQ(Vehicles::driven, nullptr);
  EXPECT_FALSE(exitButton->activeSelf());
  EXPECT_FALSE(gm->forkliftVCAM->gameObject()->activeSelf());
  EXPECT_TRUE(player->isJoystickEnabled);
  EXPECT_EQ(playerObj->parent(), nullptr);
  EXPECT_EQ(forklift->rBody->velocity.x, 0);
  // The forklift was left in reverse, so a second entry can show that Enter itself puts the gear
  // back.
  forklift->Enter(player);
  EXPECT_TRUE(forklift->forward) << "every entry starts in forward gear";
}

// Getting in, the player is put on the forklift's seat, facing the forklift's way (so what it carries rides where
// the seat puts it), and stays there while the forklift drives and turns with the stick pushed, whatever the
// camera's yaw. Getting out it walks again.
TEST_F(ForkliftTest, TheSeatedPlayerKeepsItsSeatWhileTheForkliftDrivesAndTurns) {
  MakeForklift();
  GameObject* seatObj = world.Create("Seat", forklift->gameObject());
  seatObj->transform()->setLocalPosition({0, -0.5f, 1.3f});
  forklift->seat = seatObj->transform();
  GameObject* exit = world.Create("ExitPoint", forklift->gameObject());
  exit->transform()->setLocalPosition({-3, 0, 0});
  forklift->exitPosition = exit->transform();
  GameObject* playerObj = Instantiate(TemplateRef{"Player", {}});
  // The player starts away from the seat, so the position check after Enter proves that it was
  // moved there.
  playerObj->transform()->setPosition({-2, 0, 0.5f});
  world.step();
  auto* player = playerObj->GetComponent<PlayerOil>();
  forklift->Enter(player);
  world.step();
  ExpectNear(playerObj->transform()->position(), seatObj->transform()->position(), "seated");
  EXPECT_NEAR(Quat::Angle(playerObj->transform()->rotation(), forklift->transform()->rotation()), 0, 1e-3f);

  // Pushed right, the forklift speeds up and turns; the seat goes with it.
  Input::SetJoystick({1, 0.3f});
  world.advance(3);
  // The forklift was never turned before this, so its angle from identity is the whole turn it has
  // made.
  EXPECT_GT(Quat::Angle(forklift->transform()->rotation(), Quat::identity()), 10) << "the forklift turned";
  // Player and seat are both children of the forklift, so their local positions stay equal however
  // far it drives.
  ExpectNear(playerObj->transform()->localPosition(), seatObj->transform()->localPosition(), "still seated", 1e-3f);
  EXPECT_NEAR(Quat::Angle(playerObj->transform()->localRotation(), Quat::identity()), 0, 1e-3f);
  Input::SetJoystick({0, 0});

  gm->OnForkliftExit();
  Input::SetJoystick({0, 1});
  world.advance(1);
  Input::SetJoystick({0, 0});
  EXPECT_GT(player->currentSpeed, 1) << "on foot the stick walks the player again";
}

TEST_F(ForkliftTest, TheForksLiftLoadedPalletsAndTheMachineKeepsOne) {
  MakeLine();
  // The count must be in the store before the machine starts, as that is when it builds its
  // pallets: 12 barrels make two pallets of six.
  world.store().SetInt("Machine_barrelCount", 12);
  OutputMachine* m = MakeMachine("Machine", 0);
  MakeForklift();
  // Level 2 gives three places for two pallets, so a pallet left behind is not left for lack of
  // room.
  forklift->SetLevel(2);
  world.step();
  ASSERT_EQ(PalletsOf(m), 2);
  GameObject* stackObj = m->palletteContainer->gameObject();
  // The fixture's output stack has neither tag nor trigger; the holder needs both to load from it.
  stackObj->tag = "Pallette";
  auto* trigger = stackObj->AddComponent<BoxCollider>();
  trigger->isTrigger = true;
  LogCapture log;
  holder->OnTriggerEnter(*trigger);
  world.advance(1);
  // Both loaded pallets go; the machine puts an empty one in place of the last, which stays.
  EXPECT_EQ(forks->productCount(), 2);
  EXPECT_EQ(PalletsOf(m), 1);
  EXPECT_EQ(BarrelsOn(m, 0), 0);
  EXPECT_EQ(m->_barrelCount(), 0);
  EXPECT_EQ(log.Count("^\\[VELMOR\\]\\[ADS\\] Pallette res take$"), 2);
}

TEST_F(ForkliftTest, HalfLoadedForksAreToppedUpBarrelByBarrelFromTheTopOfTheStack) {
  MakeForklift();
  // Two places are needed: one for the pallet being topped up and one for what is left of the
  // stack's last pallet.
  forklift->SetLevel(1);
  forks->Pull(Loaded(9, fuel), nullptr);
  ProductContainer* stack = MakeStack(nullptr, {6, 2}, fuel);
  holder->OnTriggerEnter(*stackTrigger);
  world.step(2);
  EXPECT_EQ(BarrelsAt(forks, 0), 9) << "one barrel every 0.05 s";
  world.advance(0.1);
  // The two barrels of the top pallet have now moved over: 9 + 2 = 11.
  EXPECT_EQ(BarrelsAt(forks, 0), 11);
  world.advance(1);
  // 9 + 2 from the top pallet (which goes) + 1 from the next: full at 12; the rest of it then goes whole.
  EXPECT_EQ(BarrelsAt(forks, 0), 12);
  ASSERT_EQ(forks->productCount(), 2);
  EXPECT_EQ(BarrelsAt(forks, 1), 5);
  // No machine owns this stack, so nothing puts an empty pallet back and the last one leaves too.
  EXPECT_EQ(stack->productCount(), 0);
}

TEST_F(ForkliftTest, AnEmptyBottomPalletAndFullForksLiftNothing) {
  MakeForklift();
  // The empty pallet at the bottom stops the lift even though a loaded one lies on top and the
  // forks have a free place.
  ProductContainer* stack = MakeStack(nullptr, {0, 6}, fuel);
  holder->OnTriggerEnter(*stackTrigger);
  world.advance(1);
  EXPECT_EQ(forks->productCount(), 0);
  EXPECT_EQ(stack->productCount(), 2);
}

TEST_F(ForkliftTest, TheSecondPalletPutDownAtADropZoneOpensThePalletGate) {
  MakeForklift();
  forklift->SetLevel(1);
  ProductDefinition* green = holder->greenProductDefinition;
  forks->Pull(Loaded(3, green), nullptr);
  forks->Pull(Loaded(2, fuel), nullptr);
  GameObject* zone = world.Create("DropZone");
  zone->tag = "DropZone";
  auto* trigger = zone->AddComponent<BoxCollider>();
  trigger->isTrigger = true;
  ProductContainer* drop = Grid(zone, 12);
  GameObject* gate = world.Create("Gate");
  gate->AddComponent<PaletteCheck>();
  holder->OnTriggerEnter(*trigger);
  world.advance(2);
  // The fuel pallet is counted but keeps its barrels; the green one is emptied and goes.
  EXPECT_EQ(drop->productCount(), 3);
  ASSERT_EQ(forks->productCount(), 1);
  // The fuel pallet was put on second, but with the green one below it gone it is now at index 0.
  EXPECT_EQ(BarrelsAt(forks, 0), 2);
  // This counts pallets and not barrels: the green and the fuel pallet each add one, and the
  // second completes the gate's check.
  EXPECT_EQ(world.store().GetInt("carriedpallette", 0), 2);
  EXPECT_TRUE(PaletteCheck::isCompleted);
  EXPECT_EQ(world.store().GetInt("IsPaletteCarried", 0), 1);
}

TEST_F(ForkliftTest, LeavingADropZoneStopsBeforeTheNextPallet) {
  MakeForklift();
  forklift->SetLevel(2);
  ProductDefinition* green = holder->greenProductDefinition;
  for (int i = 0; i < 3; ++i) forks->Pull(Loaded(4, green), nullptr);
  GameObject* zone = world.Create("DropZone");
  zone->tag = "DropZone";
  auto* trigger = zone->AddComponent<BoxCollider>();
  trigger->isTrigger = true;
  // Thirty places hold all 12 barrels, so a full zone cannot be what stops the unloading.
  ProductContainer* drop = Grid(zone, 30);
  holder->OnTriggerEnter(*trigger);
  world.advance(0.1);
  // The exit comes while the first pallet is being emptied. Its 4 barrels still all arrive, and
  // the two pallets after it stay on the forks although 2 more seconds pass.
  holder->OnTriggerExit(*trigger);
  world.advance(2);
  EXPECT_EQ(drop->productCount(), 4) << "the pallet begun is finished";
  EXPECT_EQ(forks->productCount(), 2);
  EXPECT_EQ(world.store().GetInt("carriedpallette", 0), 1);
}

// One unload loop serves every kind of zone: each takes only its own kinds, from the last pallet, at its own
// pace, as far as its receiver has room (a drop zone's room is not asked), and an emptied pallet goes. The
// forks carry fuel x3, green x2 and tires x2, in that order.
TEST_F(ForkliftTest, EachKindOfZoneTakesItsOwnKindsThroughItsReceiver) {
  struct Case {
    const char* tag;
    int room;                        // of the receiver, in barrels
    int takenEarly;                  // handed over within the first 11 frames (0.18 s)
    int taken;                       // handed over in all
    std::vector<int> left;           // barrels on each pallet left on the forks
    const char* doors;               // toggles seen by a factory's receiver
  } cases[] = {
      // Station at 800 / 1000: two barrels fit whole; 0.1 s a barrel, no wait after a pallet.
      {"GasDropZone", 2, 1, 2, {1, 2, 2}, ""},
      // 0.1 s after each pallet: the green pallet starts at 0.1 s, its first barrel goes at 0.2 s.
      {"TireFactory", 1, 0, 1, {3, 1, 2}, "open closed "},
      {"DropZonePlastic", 1, 1, 1, {3, 2, 1}, ""},
      // Room not asked; 0.05 s a barrel and after each pallet: both green barrels by 0.15 s.
      {"DropZone", 1, 2, 2, {3, 2}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    Reset();
    PaletteCheck::isCompleted = false;
    MakeForklift();
    forklift->SetLevel(2);
    ProductDefinition* green = holder->greenProductDefinition;
    ProductDefinition* tire = Resources::Load<ProductDefinition>("Tire");
    holder->carTireDefinition = tire;
    forks->Pull(Loaded(3, fuel), nullptr);
    forks->Pull(Loaded(2, green), nullptr);
    forks->Pull(Loaded(2, tire), nullptr);

    BoxCollider* trigger = TaggedTrigger("Zone", c.tag);
    std::function<int()> taken;
    FakeTaker* factory = nullptr;
    if (std::string(c.tag) == "GasDropZone") {
      // As in the level: the zone stands away from the station and links to it.
      GameObject* s = world.Create("GasStation");
      GameObject* t = world.Create("Tank", s);
      auto* tank = t->AddComponent<FuelTank>();
      tank->tankMesh = t->AddComponent<SkinnedMeshRenderer>();
      auto* station = s->AddComponent<GasStation>();
      station->fuelTanks.emplace_back(tank);
      station->carSpawnReady = false;
      station->setOilAmount(1000 - 100.0f * static_cast<float>(c.room));
      trigger->gameObject()->AddComponent<ProductTakerLink>()->taker = station;
      taken = [station, c] { return static_cast<int>(station->oilAmount() - (1000 - 100.0f * c.room)) / 100; };
    } else if (std::string(c.tag) == "TireFactory") {
      factory = trigger->gameObject()->AddComponent<FakeTaker>();
      factory->room = c.room;
      taken = [factory] { return factory->taken; };
    } else {
      ProductContainer* drop = Grid(trigger->gameObject(), c.room);
      taken = [drop] { return drop->productCount(); };
    }
    world.step();
    holder->OnTriggerEnter(*trigger);
    world.step(11);
    EXPECT_EQ(taken(), c.takenEarly);
    world.advance(3);
    holder->OnTriggerExit(*trigger);
    EXPECT_EQ(taken(), c.taken);
    std::vector<int> left;
    for (int i = 0; i < forks->productCount(); ++i) left.push_back(BarrelsAt(forks, i));
    EXPECT_EQ(left, c.left);
    if (factory) EXPECT_EQ(factory->doors, c.doors);
  }
}

// A zone of a known kind with nothing to take the barrels says so and keeps the forks as they are.
TEST_F(ForkliftTest, AZoneWithoutAReceiverIsReportedAndUnloadsNothing) {
  MakeForklift();
  forks->Pull(Loaded(2, fuel), nullptr);
  BoxCollider* trigger = TaggedTrigger("Lonely", "GasDropZone");
  LogCapture log;
  holder->OnTriggerEnter(*trigger);
  world.advance(1);
  EXPECT_EQ(log.Count("Lonely: a \"GasDropZone\" zone with no receiver"), 1);
  ASSERT_EQ(forks->productCount(), 1);
  EXPECT_EQ(BarrelsAt(forks, 0), 2);
}

// The forks lift the plastic line's pallet three times in a row: each time the arm makes a new pallet in the
// stack, liftable once it holds a roll; carried into a plastic drop zone each hands its rolls over and leaves
// the forks.
TEST_F(ForkliftTest, ThreePlasticPalletsInARowAreLiftedReplacedAndDropped) {
  MakeForklift();
  world.store().SetInt("PlasticLine_plasticRolls", 6);
  world.store().SetInt("OilTank_PlasticLine_CurrentVolume", 40);
  MakePlasticArm();
  BoxCollider* zone = TaggedTrigger("RollDrop", "DropZonePlastic");
  ProductContainer* drop = Grid(zone->gameObject(), 40);
  const int rolls[] = {6, 1, 1};  // then one roll every 7 s from the 40 units
  int dropped = 0;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    if (round > 0) world.advance(7);
    ASSERT_EQ(PlasticPallets(), std::vector<int>{rolls[round]});
    holder->OnTriggerEnter(*plasticStackTrigger);
    world.advance(0.3);
    ASSERT_EQ(forks->productCount(), 1);
    EXPECT_EQ(PlasticPallets(), std::vector<int>{0}) << "a fresh pallet at once";
    auto* carried = forks->products[0]->GetComponent<PlasticPallette>();
    ASSERT_NE(carried, nullptr);
    holder->OnTriggerEnter(*zone);
    carried->OnTriggerEnter(*zone);
    world.advance(1);
    dropped += rolls[round];
    EXPECT_EQ(drop->productCount(), dropped);
    EXPECT_EQ(forks->productCount(), 0) << "the emptied pallet has left the forks";
  }
  EXPECT_EQ(world.store().GetInt("PlasticLine_plasticRolls", -1), 0);
}

// The tire factory as the forks' receiver: green barrels while a whole one fits, its doors open meanwhile;
// its tires lifted back on their pallet lower its stored count, and its stack keeps a pallet.
TEST_F(ForkliftTest, TheForksFeedTheTireFactoryAndLiftItsTires) {
  MakeForklift();
  world.store().SetInt("Factory_barrelCount", 6);
  world.store().SetInt("FactoryOilTankCurrentVolume", 480);
  GameObject* g = world.Create("Factory");
  g->tag = "TireFactory";
  auto* trigger = g->AddComponent<BoxCollider>();
  trigger->isTrigger = true;
  auto* factory = g->AddComponent<TireFactory>();
  GameObject* output = world.Create("Output", g);
  output->tag = "Pallette";
  auto* outputTrigger = output->AddComponent<BoxCollider>();
  outputTrigger->isTrigger = true;
  factory->palletteContainer = Grid(output, 1);  // one place, full: no tire is made meanwhile
  factory->palletteDefinition = Resources::Load<ProductDefinition>("TirePallet");
  factory->tireDefinition = Resources::Load<ProductDefinition>("Tire");
  world.step();
  forks->Pull(Loaded(3, holder->greenProductDefinition), nullptr);
  holder->OnTriggerEnter(*trigger);
  world.advance(1);
  EXPECT_EQ(factory->_currentVolume(), 500);
  EXPECT_EQ(BarrelsAt(forks, 0), 1) << "the third barrel does not fit";
  holder->OnTriggerExit(*trigger);
  forks->DestroyAllProducts();
  world.step();
  holder->OnTriggerEnter(*outputTrigger);
  world.advance(0.3);
  ASSERT_EQ(forks->productCount(), 1);
  EXPECT_EQ(BarrelsAt(forks, 0), 6);
  EXPECT_EQ(world.store().GetInt("Factory_barrelCount", -1), 0);
  EXPECT_EQ(factory->palletteContainer->productCount(), 1) << "an empty pallet in place of the only one";
}

}  // namespace
}  // namespace factories_test
