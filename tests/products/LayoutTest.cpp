// Layouts: where items end up, their capacities, stacked flags, stacker calls and the pallet's stored count.
#include "factories/FactorySequencer.h"
#include "factories/PalletteFactorySequencer.h"
#include "factories/ShelfSequencer.h"
#include "framework/base/products/IStacker.h"
#include "framework/main/buildings/Building.h"
#include "framework/main/products/CarryProductSequencer.h"
#include "framework/main/products/ProductContainer.h"
#include "framework/main/products/SimpleProductContainerSequencer.h"
#include "support/Expect.h"
#include "support/GameWorld.h"
#include "support/LogCapture.h"

using Velmor::Engines::Dravik::Base::ProductContainerBase;
using Velmor::Engines::Dravik::Base::ProductItem;
using Velmor::Engines::Dravik::Base::IStacker;
using Velmor::Engines::Dravik::Base::ProductContainerSequencerBase;
using Velmor::Engines::Dravik::Main::CarryProductSequencer;
using Velmor::Engines::Dravik::Main::ProductContainer;
using Velmor::Engines::Dravik::Main::SimpleProductContainerSequencer;

namespace {

// Stands in for whoever carries the items and records how often, and with which container, a
// layout reports a stack change.
class Carrier : public Behaviour, public IStacker {
 public:
  void SetStackState(ProductContainerBase* c) override {
    ++calls;
    last = c;
  }
  int calls = 0;
  ProductContainerBase* last = nullptr;
};

class LayoutTest : public GameTest {
 protected:
  // Builds an object with the given layout and a container beside it, and hands the object back
  // through obj when the caller needs it. The layout reaches its container later through
  // container(), so the tests can pull items through either.
  template <class L>
  L* Layout(const std::string& name, GameObject** obj = nullptr) {
    GameObject* g = world.Create(name);
    g->transform()->setPosition({3, 0, -2});  // layouts place in the container's own space
    auto* l = g->AddComponent<L>();
    g->AddComponent<ProductContainer>();
    if (obj) *obj = g;
    return l;
  }
  static Vec3 At(ProductItem* i) { return i->transform()->localPosition(); }
};

// Index i maps to column i % 3, row (i / 3) % 3 and layer i / 9, each step 0.2 long. Item 8 is
// therefore the last of the bottom layer at (0.4, 0, 0.4), and item 10 is the second of the next
// layer at (0.2, 0.2, 0).
TEST_F(LayoutTest, FactoryGridFillsRowsThenLayers) {
  auto* grid = Layout<FactorySequencer>("Pallet");
  auto* barrel = world.Kind("Barrel");
  for (int i = 0; i < 11; ++i) {
    ProductItem* item = world.Make(barrel);
    // Items arrive tilted so that the zero angles checked later show the layout straightening
    // them, not just leaving them alone.
    item->transform()->setEulerAngles({0, 30, 10});
    grid->container()->Pull(item, nullptr);
    // The grid sets the flag on arrival, before the item has reached its place; the carry stack
    // sets it on landing.
    EXPECT_TRUE(item->isStacked) << "stacked at once, item " << i;
  }
  // Items move to their places over several frames. These 0.35 s are long enough for that, so
  // positions are compared after them.
  world.advance(0.35);
  struct Case {
    int index;
    Vec3 at;
  } cases[] = {{0, {0, 0, 0}},     {1, {0.2f, 0, 0}},    {2, {0.4f, 0, 0}}, {3, {0, 0, 0.2f}},
               {8, {0.4f, 0, 0.4f}}, {9, {0, 0.2f, 0}}, {10, {0.2f, 0.2f, 0}}};
  auto items = world.Items(grid->container());
  for (const Case& k : cases) {
    ExpectNear(At(items[static_cast<size_t>(k.index)]), k.at, "item " + std::to_string(k.index));
    ExpectNear(items[static_cast<size_t>(k.index)]->transform()->eulerAngles(), {0, 0, 0});
  }

  // A grid limit below 1 is no valid setting but must not divide by zero.
  grid->xStackingLimit = 0;
  // A limit of 0 behaves like 1: the row holds a single item, so index 2 lands in column 0 of the
  // third row, at z 0.4.
  ExpectNear(grid->PositionOf(2), {0, 0, 0.4f});
}

TEST_F(LayoutTest, SimpleRowPlacesItemsAlongTheArrangeOffset) {
  auto* row = Layout<SimpleProductContainerSequencer>("Row");
  // An item's place is offset plus its index times arrangeOffset, so the third item lies at (1, 1,
  // 0).
  row->offset = {0, 1, 0};
  row->arrangeOffset = {0.5f, 0, 0};
  auto* barrel = world.Kind("Barrel");
  for (int i = 0; i < 3; ++i) {
    ProductItem* item = world.Make(barrel);
    // Starting at a fifth of full size shows that the layout also brings the scale to 1 by the
    // time the item has arrived.
    item->transform()->setLocalScale({0.2f, 0.2f, 0.2f});
    row->container()->Pull(item, nullptr);
  }
  world.advance(0.35);
  auto items = world.Items(row->container());
  for (int i = 0; i < 3; ++i) {
    ExpectNear(At(items[static_cast<size_t>(i)]), {0.5f * static_cast<float>(i), 1, 0});
    ExpectNear(items[static_cast<size_t>(i)]->transform()->localScale(), {1, 1, 1});
    EXPECT_FALSE(items[static_cast<size_t>(i)]->isStacked);  // the row never marks items
  }
}

TEST_F(LayoutTest, CarryStackPutsEachItemOnTheOneBelow) {
  auto* stack = Layout<CarryProductSequencer>("Hands");
  // The stack begins at the offset and each item rests on the summed heights below it: 1.0, then
  // 1.0 + 0.4 = 1.4, then 1.4 + 0.6 = 2.0.
  stack->offset = {0, 1, 0.5f};
  ProductContainerBase* c = stack->container();
  c->Pull(world.Make(world.Kind("Low", 0.4f)), nullptr);
  c->Pull(world.Make(world.Kind("Tall", 0.6f)), nullptr);
  c->Pull(world.Make(world.Kind("Low2", 0.4f)), nullptr);
  // This copy keeps the original order, so items[2] still means the top item after the middle one
  // has left the container.
  auto items = world.Items(c);
  world.advance(0.1);
  EXPECT_FALSE(items[2]->isStacked);  // still flying in
  world.advance(0.25);
  ExpectNear(At(items[0]), {0, 1.0f, 0.5f});
  ExpectNear(At(items[1]), {0, 1.4f, 0.5f});
  ExpectNear(At(items[2]), {0, 2.0f, 0.5f});
  for (ProductItem* i : items) EXPECT_TRUE(i->isStacked);

  // Taking the middle item lets the top one glide down by its height.
  c->UseProduct(1, nullptr);
  // The top item comes down from 2.0 to 1.4, the height of the removed item, and again needs the
  // travel time.
  world.advance(0.35);
  ExpectNear(At(items[2]), {0, 1.4f, 0.5f});
}

TEST_F(LayoutTest, ShelfGivesEachArrivalTheFreeNodeNearestToWhereItWasReleased) {
  GameObject* shelfObj = nullptr;
  auto* shelf = Layout<ShelfSequencer>("Shelf", &shelfObj);
  // The nodes have different angles, none of them zero, so an item that merely kept its own
  // rotation would not be square on any of them.
  for (int i = 0; i < 4; ++i) {
    GameObject* node = world.Create("Node" + std::to_string(i), shelfObj);
    node->transform()->setLocalPosition({static_cast<float>(i), 0, 0});
    node->transform()->setLocalEulerAngles({0, 30.0f * static_cast<float>(i + 1), 0});  // items turn square to it
    shelf->nodes.emplace_back(node->transform());
  }
  ProductContainerBase* c = shelf->container();
  auto* barrel = world.Kind("Barrel");
  // x is given in the shelf's own space and converted to world space, because the item has no
  // parent yet and the shelf stands at (3, 0, -2). The layout picks the node from the item's
  // position at the moment of Pull, so the position has to be set first.
  auto release = [&](float x) {
    ProductItem* item = world.Make(barrel);
    item->transform()->setPosition(shelfObj->transform()->TransformPoint({x, 0, 0}));
    item->transform()->setLocalScale({0.3f, 0.3f, 0.3f});  // grows to full size on its node
    c->Pull(item, nullptr);
    return item;
  };
  // Released nearest to nodes 2, 0, 3; then at 1.5, between node 1 and the taken node 2.
  ProductItem* a = release(2.1f);
  ProductItem* b = release(-5);
  ProductItem* d = release(9);
  // Nodes 1 and 2 are both 0.5 away, but node 2 already holds the first item, so node 1 is taken.
  ProductItem* e = release(1.5f);
  // The node becomes the parent during Pull, before any time passes. The flight afterwards only
  // brings the local pose to zero, so a node counts as taken while its item is still on the way.
  EXPECT_EQ(a->transform()->parent(), shelf->nodes[2].get());
  EXPECT_EQ(b->transform()->parent(), shelf->nodes[0].get());
  EXPECT_EQ(d->transform()->parent(), shelf->nodes[3].get());
  EXPECT_EQ(e->transform()->parent(), shelf->nodes[1].get());
  EXPECT_FALSE(c->Available());
  world.advance(0.35);
  for (ProductItem* i : {a, b, d, e}) {
    ExpectNear(At(i), {0, 0, 0}, "on its node");
    ExpectNear(i->transform()->localScale(), {1, 1, 1}, "full size");
    EXPECT_LT(Quat::Angle(i->transform()->localRotation(), Quat::identity()), 0.1f) << "square on its node";
  }

  // Taking the second item frees node 0; the next arrival lands there even when released far away.
  c->UseProduct(b, nullptr);
  EXPECT_TRUE(c->Available());
  // Node 3 would be nearest to x 100, but it is occupied. Distance decides among free nodes only.
  ProductItem* f = release(100);
  EXPECT_EQ(f->transform()->parent(), shelf->nodes[0].get());

  // Ties go to the earlier node.
  shelf->nodes[1]->GetChild(0)->SetParent(nullptr, true);
  // Both items are detached by hand and the container isn't told, so the next placement depends on
  // a node having no child and not on the container's own list.
  shelf->nodes[3]->GetChild(0)->SetParent(nullptr, true);
  ProductItem* tie = release(2);  // nodes 1 and 3 are both 1 away
  EXPECT_EQ(tie->transform()->parent(), shelf->nodes[1].get());
}

TEST_F(LayoutTest, CapacitiesAndWhoTellsTheStacker) {
  struct Case {
    const char* name;
    // Plain function pointers are enough here, since the lambdas capture nothing and build what
    // they need on the object passed in.
    ProductContainerSequencerBase* (*make)(GameObject*);
    int capacity;          // default
    // The shelf keeps 3 because its capacity is its number of nodes, which SetCapacity doesn't
    // change. The other layouts take the new number.
    int afterSetCapacity;  // after SetCapacity(12)
    bool tellsStacker;
  } cases[] = {
      {"Simple", [](GameObject* g) -> ProductContainerSequencerBase* { return g->AddComponent<SimpleProductContainerSequencer>(); }, 5, 12, true},
      {"Carry", [](GameObject* g) -> ProductContainerSequencerBase* { return g->AddComponent<CarryProductSequencer>(); }, 5, 12, true},
      {"Shelf", [](GameObject* g) -> ProductContainerSequencerBase* {
         auto* s = g->AddComponent<ShelfSequencer>();
         for (int i = 0; i < 3; ++i) s->nodes.emplace_back(g->scene()->CreateGameObject("Node", g->transform())->transform());
         return s;
       }, 3, 3, true},
      {"Factory", [](GameObject* g) -> ProductContainerSequencerBase* { return g->AddComponent<FactorySequencer>(); }, 30, 12, false},
      {"Pallette", [](GameObject* g) -> ProductContainerSequencerBase* { return g->AddComponent<PalletteFactorySequencer>(); }, 30, 12, false},
  };
  auto* barrel = world.Kind("Barrel");
  for (const Case& k : cases) {
    // A new object per case keeps one layout's stacker calls from being counted for the next.
    GameObject* g = world.Create(k.name);
    ProductContainerSequencerBase* layout = k.make(g);
    // The stacker is in place before the first Pull, so a layout that reports to one can find it
    // on its own object.
    auto* carrier = g->AddComponent<Carrier>();
    auto* c = g->AddComponent<ProductContainer>();
    EXPECT_EQ(layout->GetCapacity(), k.capacity) << k.name;
    c->Pull(world.Make(barrel), nullptr);
    // The grid layouts place items without informing the stacker, so a carrier can't rely on being
    // called for them.
    EXPECT_EQ(carrier->calls, k.tellsStacker ? 1 : 0) << k.name;
    if (k.tellsStacker) EXPECT_EQ(carrier->last, c) << k.name;
    layout->SetCapacity(12);
    EXPECT_EQ(layout->GetCapacity(), k.afterSetCapacity) << k.name;
  }
}

TEST_F(LayoutTest, PalletRestoresItsStoredCountOfItsOneKind) {
  auto* fuel = world.Kind("FuelBarrel");
  // The count is stored before the pallet starts, because restoring happens in Start. The key is
  // "Sequencer_", the storage key, an underscore and the pallet's unique_name, which defaults to
  // "barrel_count".
  world.store().SetInt("Sequencer_OutputPallet_barrel_count", 7);
  GameObject* g = world.Create("OutputPallet");
  auto* pallet = g->AddComponent<PalletteFactorySequencer>();
  // saveData and definition must be set before the first step. The store holds only a number, so
  // the definition decides which kind is made again.
  pallet->saveData = true;
  pallet->definition = fuel;
  auto* c = g->AddComponent<ProductContainer>();
  world.step();  // Start
  EXPECT_EQ(pallet->_storageKey, "OutputPallet");  // no building above
  ASSERT_EQ(c->productCount(), 7);
  for (ProductItem* i : world.Items(c)) EXPECT_EQ(i->definition, fuel);
  // Restoring makes seven items, yet the stored number stays 7: refilling must not be added to the
  // count it started from.
  EXPECT_EQ(world.store().GetInt("Sequencer_OutputPallet_barrel_count"), 7);
  c->UseProduct(fuel, nullptr);
  EXPECT_EQ(pallet->currentCount(), 6);
  // The new count is written as soon as an item leaves, without a separate save.
  EXPECT_EQ(world.store().GetInt("Sequencer_OutputPallet_barrel_count"), 6);
  EXPECT_FALSE(pallet->_outputMachine);  // there is none above

  // Without saveData the count is neither restored nor written.
  world.store().SetInt("Sequencer_Loose_barrel_count", 3);
  GameObject* loose = world.Create("Loose");
  auto* plain = loose->AddComponent<PalletteFactorySequencer>();
  plain->definition = fuel;
  auto* lc = loose->AddComponent<ProductContainer>();
  world.step();
  EXPECT_EQ(lc->productCount(), 0);
  lc->Pull(world.Make(fuel), nullptr);
  // The stored 3 differs from the single item now on the pallet, so a write would have shown up as
  // 1.
  EXPECT_EQ(world.store().GetInt("Sequencer_Loose_barrel_count"), 3);
}

TEST_F(LayoutTest, PalletCountIsKeyedByTheBuildingPathAndItsUniqueName) {
  GameObject* root = world.Create("Root");
  root->AddComponent<Velmor::Engines::Dravik::Main::Building>();
  // The object in between has no Building, and its name is missing from the key: Root and Pallet
  // are joined directly. Renaming the building or the pallet would therefore lose the stored
  // count.
  GameObject* machine = world.Create("Machine", root);
  GameObject* g = world.Create("Pallet", machine);
  auto* pallet = g->AddComponent<PalletteFactorySequencer>();
  pallet->saveData = true;
  pallet->unique_name = "plastic_count";
  auto* c = g->AddComponent<ProductContainer>();
  world.step();
  // No definition is set here, so the count goes up for an item whatever its kind; the definition
  // matters for restoring.
  c->Pull(world.Make(world.Kind("Roll")), nullptr);
  EXPECT_EQ(world.store().GetInt("Sequencer_Root_Pallet_plastic_count"), 1);
}

}  // namespace
