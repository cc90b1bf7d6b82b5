// The player's body walking into and out of zone triggers and cleaner volumes (real physics).
#include "core/Lazy.h"
#include "support/GameWorld.h"
#include "framework/main/buildings/Shop.h"
#include "framework/main/transfer/StackCleaners.h"
#include "platform/ui/RectTransform.h"
#include "framework/base/actors/Player.h"

namespace transfer_test {
using namespace Velmor::Engines::Dravik;
using Base::ProductAllocaterBase;
using Base::ProductContainerBase;
using Base::ProductItem;
namespace {

class ZoneTriggers : public CarriedKindsTest {};

// Served from the step into the trigger, one item per cycle; walking out in the middle of a wait stops the
// routine before that item moves and takes the carrier's ring down at once. Untagged bodies are ignored.
TEST_F(ZoneTriggers, PlayerIsServedWhileInsideAndNotAfterLeavingMidWait) {
  TransferZoneSetup s;
  s.stock = true;
  s.supply = true;
  s.stockCapacity = 10;
  s.trigger = true;
  s.progressRings = true;
  ProductAllocaterBase* zone = world.MakeTransferZone("Outlet", {0, 0, 0}, s, {barrel});
  world.Fill(zone->container.get(), barrel, 6);
  ProductContainerBase* player = world.MakeCarrier("Player", {-5, 0, -0.6f}, 10);
  ProductContainerBase* stranger = world.MakeCarrier("Worker", {-5, 0, 0.6f}, 10, "Untagged");
  world.step();

  // Both walk in side by side; the zone notices the player at the trigger's edge.
  double entered = -1;
  float enteredAtX = 0;
  while (player->transform()->position().x < 0) {
    for (auto* c : {player, stranger}) c->transform()->Translate({0.1f, 0, 0}, true);
    world.step();
    if (entered < 0 && !zone->containersDict.empty()) {
      entered = Time::timePrecise();
      enteredAtX = player->transform()->position().x;
    }
  }
  ASSERT_GE(entered, 0) << "the player's enter never reached the zone";
  EXPECT_NEAR(enteredAtX, -1.5f, 0.2f) << "served from the trigger's edge (1) plus the capsule's radius";
  ASSERT_EQ(zone->containersDict.size(), 1u);
  EXPECT_EQ(zone->containersDict[0].carrier.get(), player);

  auto until = [&](double t) {
    while (Time::timePrecise() < entered + t - 1e-9) world.step();
  };
  until(0.25);
  EXPECT_EQ(player->productCount(), 0);
  EXPECT_EQ(world.RingCount(zone), 1) << "the give's ring fills during its wait";
  until(0.35);
  EXPECT_EQ(player->productCount(), 1);
  until(0.95);
  EXPECT_EQ(player->productCount(), 2);

  // Into the third wait (1.2 .. 1.5 s), then out at a run.
  until(1.25);
  EXPECT_EQ(world.RingCount(zone), 1);
  while (!zone->containersDict.empty()) {
    player->transform()->Translate({0.3f, 0, 0}, true);
    world.step();
    ASSERT_LT(Time::timePrecise(), entered + 1.5) << "still served when the third item was due";
  }
  EXPECT_EQ(world.RingCount(zone), 0) << "the carrier's ring stops with the exit";
  world.advance(2);
  EXPECT_EQ(player->productCount(), 2);
  EXPECT_EQ(zone->container->productCount(), 4);
  EXPECT_EQ(stranger->productCount(), 0);
}

// Cleaners empty a stack when a "Player" collider leaves their volume (not while it is inside). The container
// cleaner empties the leaving collider's own object; the stacker cleaner empties the game's player.
struct CleanerRow {
  const char* name;
  bool stackerCleaner;   // PlayerProductStackerCleaner, else PlayerProductContainerCleaner
  bool colliderOnChild;  // the tagged collider sits on a child ("Feet") of the carrier
  const char* tag;
  bool emptied;
};

void PrintTo(const CleanerRow& r, std::ostream* os) { *os << r.name; }

class Cleaners : public CarriedKindsTest, public ::testing::WithParamInterface<CleanerRow> {};

TEST_P(Cleaners, EmptyTheRightStackOnExit) {
  const CleanerRow& row = GetParam();
  GameObject* bin = world.Create("TrashBin");
  auto* box = bin->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = {2, 2, 2};
  if (row.stackerCleaner)
    bin->AddComponent<Main::PlayerProductStackerCleaner>();
  else
    bin->AddComponent<PlayerProductContainerCleaner>();

  GameObject* who = world.Create("Player");
  who->transform()->setPosition({-4, 0, 0});
  who->AddComponent<Rigidbody>()->constraints = static_cast<RigidbodyConstraints>(116);
  who->AddComponent<Base::Player>();
  GameObject* colliderObj = row.colliderOnChild ? world.Create("Feet", who) : who;
  colliderObj->tag = row.tag;
  colliderObj->AddComponent<CapsuleCollider>()->center = {0, 1, 0};
  ProductContainerBase* stack = world.AddStack(who, 5);
  world.Fill(stack, barrel, 3);
  Ref<ProductItem> first = stack->products[0].get();
  ASSERT_EQ(Lazy::player.get(), who->GetComponent<Base::Player>());

  world.WalkX(who, 0);
  world.advance(0.5);
  EXPECT_EQ(stack->productCount(), 3) << "inside the volume nothing happens";
  world.WalkX(who, 4);
  world.step();
  EXPECT_EQ(stack->productCount(), row.emptied ? 0 : 3);
  world.advance(0.5);  // the items shrink away, then are gone
  EXPECT_EQ(first.get() == nullptr, row.emptied);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Cleaners,
    ::testing::Values(CleanerRow{"ContainerCleanerPlayer", false, false, "Player", true},
                      CleanerRow{"ContainerCleanerTaggedChildWithoutStack", false, true, "Player", false},
                      CleanerRow{"ContainerCleanerUntagged", false, false, "Untagged", false},
                      CleanerRow{"StackerCleanerTaggedChildEmptiesThePlayer", true, true, "Player", true},
                      CleanerRow{"StackerCleanerUntagged", true, false, "Untagged", false}),
    [](const ::testing::TestParamInfo<CleanerRow>& info) { return std::string(info.param.name); });

// The walls cleaner takes its shop's floor plus half a unit on each side; without a shop rectangle it adds
// no volume.
struct WallsRow {
  const char* name;
  bool shop;
  bool rectangle;
};

void PrintTo(const WallsRow& r, std::ostream* os) { *os << r.name; }

class WallsCleaner : public CarriedKindsTest, public ::testing::WithParamInterface<WallsRow> {};

TEST_P(WallsCleaner, CoversTheShopFloor) {
  const WallsRow& row = GetParam();
  GameObject* shopObj = world.Create("CoffeeShop");
  if (row.rectangle) shopObj->ReplaceTransform<RectTransform>()->sizeDelta = {10, 6};
  if (row.shop) shopObj->AddComponent<Main::Shop>();
  GameObject* walls = world.Create("Walls", shopObj);
  walls->AddComponent<WallsProductStackerCleaner>();
  world.step();

  auto* box = walls->GetComponent<BoxCollider>();
  if (!(row.shop && row.rectangle)) {
    EXPECT_EQ(box, nullptr);
    return;
  }
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isTrigger);
  EXPECT_EQ(box->center, Vec3(0, 1, 0));
  EXPECT_EQ(box->size, Vec3(11, 2, 7));

  // Carrying out of the shop: the floor ends at 5, the volume at 5.5, the capsule's radius is 0.5.
  ProductContainerBase* stack = world.MakeCarrier("Player", {0, 0, 0}, 5);
  stack->gameObject()->AddComponent<Base::Player>();
  world.Fill(stack, barrel, 2);
  world.WalkX(stack->gameObject(), 5.5f);
  EXPECT_EQ(stack->productCount(), 2);
  world.WalkX(stack->gameObject(), 6.5f);
  world.step();
  EXPECT_EQ(stack->productCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, WallsCleaner,
                         ::testing::Values(WallsRow{"ShopWithFloor", true, true},
                                           WallsRow{"ShopWithoutRectangle", true, false},
                                           WallsRow{"NoShop", false, true}),
                         [](const ::testing::TestParamInfo<WallsRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace transfer_test
