// Containers: which item leaves, capacity, saving and loading by definition name, emptying.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "factories/FactorySequencer.h"
#include "factories/InholeProductContainer.h"
#include "framework/main/products/CarryProductSequencer.h"
#include "framework/main/transfer/ProductAllocater.h"
#include "framework/main/buildings/ProductCapacityCanvas.h"
#include "framework/main/products/ProductContainer.h"
#include "platform/store/MemoryStore.h"
#include "platform/resources/Resources.h"
#include "platform/services/Haptics.h"
#include "player/PlayerProductContainer.h"
#include "support/Expect.h"
#include "support/GameWorld.h"
#include "support/LogCapture.h"

using Velmor::Engines::Dravik::Base::ProductContainerBase;
using Velmor::Engines::Dravik::Base::ProductItem;
using Velmor::Engines::Dravik::Main::ProductDefinition;
using Velmor::Engines::Dravik::Main::CarryProductSequencer;
using Velmor::Engines::Dravik::Main::ProductAllocater;
using Velmor::Engines::Dravik::Main::ProductCapacityCanvas;
using Velmor::Engines::Dravik::Main::ProductContainer;
namespace fs = std::filesystem;

namespace {

class ContainerTest : public GameTest {
 protected:
  // A container with a column layout of the given capacity.
  template <class C = ProductContainer>
  C* Shelf(const std::string& name, int capacity = 5) {
    // The container is added last because it looks for its neighbours as it wakes: the label test
    // below reads "0/4" straight after AddComponent, so the layout and its capacity must already
    // be there.
    GameObject* g = world.Create(name);
    g->AddComponent<CarryProductSequencer>()->capactiy = capacity;
    return g->AddComponent<C>();
  }
};

TEST_F(ContainerTest, UseProductByKindTakesTheLastOfThatKind) {
  auto* barrel = world.Kind("Barrel");
  auto* tire = world.Kind("Tire");
  auto* c = Shelf("Hands");
  world.Fill(c, {barrel, tire, barrel});
  // A snapshot in container order, oldest pull first, to compare identities after the removal.
  auto before = world.Items(c);

  // Barrels sit at indexes 0 and 2. The one at 2 must leave, which keeps the order of the
  // remaining two.
  ProductItem* got = c->UseProduct(barrel, nullptr);
  EXPECT_EQ(got, before[2]);
  EXPECT_EQ(world.Items(c), (std::vector<ProductItem*>{before[0], before[1]}));
  EXPECT_EQ(got->transform()->parent(), nullptr);  // detached; the caller decides what happens next
  EXPECT_EQ(c->UseProduct(world.Kind("Crate"), nullptr), nullptr);
  EXPECT_EQ(c->productCount(), 2);
}

TEST_F(ContainerTest, ReservedItemsAreHiddenFromHasProductButNotFromUseProduct) {
  auto* barrel = world.Kind("Barrel");
  auto* tire = world.Kind("Tire");
  auto* c = Shelf("Shelf");
  world.Fill(c, {barrel, barrel});
  EXPECT_TRUE(c->HasProduct(barrel));
  EXPECT_FALSE(c->HasProduct(tire));
  GameObject* worker = world.Create("Worker");
  // Reserving by kind works from the other end than UseProduct: it gives the first item still
  // free, so index 0, then 1. Once both are taken it gives null, even to the worker who already
  // holds them.
  EXPECT_EQ(c->ReserveProduct(barrel, worker), world.Items(c)[0]);
  EXPECT_TRUE(c->HasProduct(barrel));  // the second barrel is still free
  EXPECT_EQ(c->ReserveProduct(barrel, worker), world.Items(c)[1]);
  EXPECT_EQ(c->ReserveProduct(barrel, worker), nullptr);
  EXPECT_FALSE(c->HasProduct(barrel));
  // Two items make 0 and 1 the valid indexes; 2 is one past the end.
  EXPECT_EQ(c->ReserveProduct(2, worker), nullptr);
  EXPECT_EQ(c->ReserveProduct(-1, worker), nullptr);

  // Reserving by index hands the item to the new holder, reserved before or not.
  GameObject* other = world.Create("Other");
  EXPECT_EQ(c->ReserveProduct(1, other), world.Items(c)[1]);
  EXPECT_EQ(world.Items(c)[1]->reservedFor.get(), other);
  EXPECT_EQ(world.Items(c)[0]->reservedFor.get(), worker);

  // Read before the call, since UseProduct takes the item out of the list and index 1 would no
  // longer exist.
  ProductItem* top = world.Items(c)[1];
  EXPECT_EQ(c->UseProduct(barrel, nullptr), top);  // reserved or not
}

TEST_F(ContainerTest, IndexOutOfRangeChangesNothing) {
  auto* barrel = world.Kind("Barrel");
  auto* c = Shelf("Shelf");
  world.Fill(c, {barrel, barrel, barrel, barrel, barrel});
  auto before = world.Items(c);
  EXPECT_EQ(c->UseProduct(5, nullptr), nullptr);
  EXPECT_EQ(c->UseProduct(-1, nullptr), nullptr);
  // The stranger is of the same kind as the stored items, so the pointer overload has to match the
  // very item and not its kind.
  ProductItem* stranger = world.Make(barrel);
  EXPECT_EQ(c->UseProduct(stranger, nullptr), nullptr);
  EXPECT_EQ(world.Items(c), before);
  // The list alone is not enough: a refused call must not have detached an item from the container
  // either.
  for (ProductItem* i : before) EXPECT_EQ(i->transform()->parent(), c->transform());
  // Index 4 is the last valid one of five, which shows the bound is exact.
  EXPECT_EQ(c->UseProduct(4, nullptr), before[4]);
}

TEST_F(ContainerTest, AvailableFollowsTheLayoutsCapacityOnEveryCall) {
  auto* barrel = world.Kind("Barrel");
  auto* c = Shelf("Shelf", 5);
  world.Fill(c, {barrel, barrel, barrel, barrel});
  EXPECT_TRUE(c->Available());
  c->Pull(world.Make(barrel), nullptr);
  EXPECT_FALSE(c->Available());
  // Whoever pulls has to ask Available first; a sixth item goes in over the capacity of 5.
  c->Pull(world.Make(barrel), nullptr);  // Pull itself does not refuse
  EXPECT_EQ(c->productCount(), 6);

  c->sequencer()->SetCapacity(3);
  EXPECT_EQ(c->productCount(), 6);  // lowering the capacity leaves the items
  // The counts checked are 6, 5 and 4, each before its removal, so the loop ends at 3. Available
  // needs a count strictly below the capacity, which is first true at 2 of 3.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(c->Available()) << "count " << c->productCount();
    c->UseProduct(0, nullptr);
  }
  EXPECT_FALSE(c->Available());  // 3 of 3
  c->UseProduct(0, nullptr);
  EXPECT_TRUE(c->Available());
}

TEST_F(ContainerTest, PullAdoptsTheItemKeepingItsWorldPositionAndClearsItsRotation) {
  auto* barrel = world.Kind("Barrel");
  auto* c = Shelf("Shelf");
  // The container stands off the origin so that the two ways of reparenting differ: the item at
  // (1, 2, 3) would land at (6, 2, 8) if its local position were kept instead of its world
  // position.
  c->transform()->setPosition({5, 0, 5});
  ProductItem* item = world.Make(barrel);
  item->transform()->setPosition({1, 2, 3});
  item->transform()->setEulerAngles({0, 45, 0});
  // Set by hand to see that Pull resets it.
  item->isStacked = true;
  c->Pull(item, nullptr);
  EXPECT_EQ(item->transform()->parent(), c->transform());
  // Checked before a frame runs, so the layout has not begun to move the item to its slot.
  ExpectNear(item->transform()->position(), {1, 2, 3});
  EXPECT_EQ(item->transform()->localRotation(), Quat::identity());
  EXPECT_FALSE(item->isStacked);

  // A hole keeps the rotation the item fell in with.
  auto* hole = Shelf<InholeProductContainer>("Hole");
  ProductItem* dropped = world.Make(barrel);
  dropped->transform()->setEulerAngles({0, 45, 0});
  hole->Pull(dropped, nullptr);
  ExpectNear(dropped->transform()->eulerAngles(), {0, 45, 0});

  // The player's hands tap once per item received.
  auto* hands = Shelf<PlayerProductContainer>("Player");
  // The counter is shared by the whole process, so only the difference from this reading counts.
  int taps = Haptics::Count(HapticKind::Light);
  world.Fill(hands, {barrel, barrel});
  EXPECT_EQ(Haptics::Count(HapticKind::Light), taps + 2);
}

TEST_F(ContainerTest, CapacityLabelShowsCountAndCapacityAfterEveryChange) {
  auto* barrel = world.Kind("Barrel");
  GameObject* g = world.Create("Shelf");
  GameObject* sign = world.Create("Sign", g);
  auto* label = world.Create("Label", sign)->AddComponent<TextMeshProUGUI>();
  auto* canvas = sign->AddComponent<ProductCapacityCanvas>();
  canvas->capacityText = label;
  g->AddComponent<CarryProductSequencer>()->capactiy = 4;
  auto* c = g->AddComponent<ProductContainer>();  // created last, as a scene load would wake it
  // Nothing assigned this field; the container found the canvas on its child object as it was
  // added. A canvas added later has to be set by hand, as the shrinking test below does.
  EXPECT_EQ(c->productCapacityCanvas.get(), canvas);
  EXPECT_EQ(label->text, "0/4");
  world.Fill(c, {barrel, barrel, barrel});
  EXPECT_EQ(label->text, "3/4");
  c->UseProduct(barrel, nullptr);
  EXPECT_EQ(label->text, "2/4");
}

TEST_F(ContainerTest, ALabelInsideATransferZoneShowsTheZonesFirstKind) {
  auto* tire = world.Kind("Tire");
  tire->icon.name = "tire";
  auto* barrel = world.Kind("Barrel");
  barrel->icon.name = "barrel";
  GameObject* zone = world.Create("Zone");
  zone->SetActive(false);  // woken together, the way a scene load wakes them
  // The allocater sits two levels above the sign, so the canvas has to look up through its
  // parents. Tire is listed first, and its icon must win over barrel's.
  zone->AddComponent<ProductAllocater>()->definitions = {tire, barrel};
  GameObject* stock = world.Create("Stock", zone);
  GameObject* sign = world.Create("Sign", stock);
  auto* canvas = sign->AddComponent<ProductCapacityCanvas>();
  canvas->productImage = world.Create("Icon", sign)->AddComponent<Image>();
  stock->AddComponent<CarryProductSequencer>();
  stock->AddComponent<ProductContainer>();
  // Everything wakes here, after the definitions and the image have been set. Waking the parts one
  // by one would let the canvas look before it had an image to fill.
  zone->SetActive(true);
  EXPECT_EQ(canvas->productImage->sprite.name, "tire");
}

// --- saving and loading ---------------------------------------------------------------------------------

// A content root with two definitions (Barrel, Tire) whose items come from a template file.
class SavedContainerTest : public ContainerTest {
 protected:
  // Builds the content in a temporary folder with the process id in its name, so that test
  // processes running side by side do not share files.
  void SetUp() override {
    root = fs::temp_directory_path() / ("products-test-" + std::to_string(::getpid()));
    fs::create_directories(root / "resources");
    fs::create_directories(root / "templates");
    Write("templates/Crate.json",
          R"({ "name": "Crate", "children": [ { "name": "Mesh", "components": [ { "type": "MeshRenderer" } ] } ] })");
    // The definition files carry no name of their own; the tests load and save them as Barrel and
    // Tire, after the file names. Both share one template, since only the names matter here.
    for (const char* n : {"Barrel", "Tire"})
      Write(std::string("resources/") + n + ".json",
            R"({ "type": "ProductDefinition", "productItemPrefab": "template:Crate" })");
    Resources::SetContentRoot(root.string());
  }
  void TearDown() override {
    // The content root outlives the test object, so it is taken off this folder before the folder
    // is deleted.
    Resources::SetContentRoot("");
    fs::remove_all(root);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk when Write
  // returns. It creates no folders; SetUp has to make them first.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
  // A permanent container named `name`, as the level declares it (started on the next frame).
  ProductContainer* Permanent(const std::string& name) {
    auto* c = Shelf(name, 10);
    // The object's name doubles as the store key, so a test that seeds a save must use the same
    // text for both. The flag is read when the container starts, which is why it can be set after
    // the container was added.
    c->isPermanent = true;
    return c;
  }
  std::vector<std::string> Names(ProductContainerBase* c) {
    std::vector<std::string> out;
    // An item without a definition appears as "?", so the result keeps the container's length and
    // order.
    for (ProductItem* i : world.Items(c)) out.push_back(i->definition ? i->definition->name : "?");
    return out;
  }
  fs::path root;
};

TEST_F(SavedContainerTest, EveryChangeOfAPermanentContainerIsStoredByDefinitionName) {
  auto* c = Permanent("Shelf");
  world.step();  // Start: nothing stored yet, starts empty
  auto* barrel = Resources::Load<ProductDefinition>("Barrel");
  auto* tire = Resources::Load<ProductDefinition>("Tire");
  ASSERT_TRUE(barrel && tire);
  world.Fill(c, {barrel, tire});
  // The whole list is written again after a change, in container order, so the stored text can be
  // compared exactly.
  EXPECT_EQ(world.store().GetString("Shelf"), R"({"productItems":["Barrel","Tire"]})");
  c->UseProduct(barrel, nullptr);
  EXPECT_EQ(world.store().GetString("Shelf"), R"({"productItems":["Tire"]})");

  // The counterpart without isPermanent: the same pull must leave no key behind.
  auto* passing = Shelf("Passing");
  world.step();
  world.Fill(passing, {barrel});
  EXPECT_FALSE(world.store().HasKey("Passing"));
}

TEST_F(SavedContainerTest, ALostDefinitionDropsOnlyItsItemWithAWarning) {
  // Seeded before the container's first frame, because that is when it loads.
  world.store().SetString("Shelf", R"({"productItems":["Barrel","Removed","Tire"]})");
  LogCapture log;
  auto* c = Permanent("Shelf");
  world.step();
  EXPECT_EQ(Names(c), (std::vector<std::string>{"Barrel", "Tire"}));
  EXPECT_EQ(log.CountLine("ProductDefinition not found: You need to put all productDefinitions into Resources folder root"),
            1);
  // The load itself writes the shortened list back, so the lost name does not warn again at the
  // next start.
  EXPECT_EQ(world.store().GetString("Shelf"), R"({"productItems":["Barrel","Tire"]})");
  for (ProductItem* i : world.Items(c)) EXPECT_EQ(i->transform()->parent(), c->transform());
}

TEST_F(SavedContainerTest, DamagedOrUnrestorableSavesLeaveAnEmptyContainer) {
  // In the first case the list is readable but no name resolves, so the empty result is stored. In
  // the second the text is not JSON, and loading leaves it untouched.
  struct Case {
    const char* key;
    const char* stored;
    const char* warning;    // the start of the warning logged
    const char* afterLoad;  // what the store holds once loading ended
  } cases[] = {
      {"AllGone", R"({"productItems":["Gone","AlsoGone"]})", "ProductDefinition not found", R"({"productItems":[]})"},
      {"Garbled", "not json", "[STORE] \"Garbled\" holds not json; what can be read is used", "not json"},  // the next change overwrites it
  };
  std::vector<ProductContainer*> containers;
  for (const Case& k : cases) {
    world.store().SetString(k.key, k.stored);
    // The containers are only created here; the single step below starts them all, under one log
    // capture.
    containers.push_back(Permanent(k.key));
  }
  LogCapture log;
  world.step();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& k = cases[i];
    EXPECT_EQ(containers[i]->productCount(), 0) << k.key;
    // rfind with position 0 can only match at the start of the line, so this is a prefix test.
    EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(),
                            [&](const std::string& l) { return l.rfind(k.warning, 0) == 0; }))
        << k.key;
    EXPECT_EQ(world.store().GetString(k.key), k.afterLoad) << k.key;
  }
}

// A store that counts writes, to see a load restore its list without writing it back item by item.
class CountingStore : public MemoryStore {
 public:
  // Counts the write and then passes it on, so the store still behaves like a MemoryStore.
  void SetString(const std::string& key, const std::string& value) override {
    ++writes;
    MemoryStore::SetString(key, value);
  }
  int writes = 0;
};

TEST_F(SavedContainerTest, ALoadRestoresAtMostTheCapacityWithoutWritingEachItem) {
  auto counting = std::make_unique<CountingStore>();
  // Ownership moves to Store in the next line; this raw pointer stays usable as long as that store
  // remains installed.
  CountingStore* store = counting.get();
  Store::Set(std::move(counting));
  // Builds the exact text a container would store: list(2) gives
  // {"productItems":["Barrel","Barrel"]}, with the comma before every entry but the first.
  auto list = [](int n) {
    std::string s = R"({"productItems":[)";
    for (int i = 0; i < n; ++i) s += i ? R"(,"Barrel")" : R"("Barrel")";
    return s + "]}";
  };
  store->SetString("Full", list(400));
  store->SetString("Over", list(5000));
  // Seeding the two keys above counted as two writes, so the counter starts again from zero before
  // the load.
  store->writes = 0;
  auto* full = Shelf("Full", 400);
  full->isPermanent = true;
  auto* over = Shelf("Over", 10);
  over->isPermanent = true;
  LogCapture log;
  world.step();
  EXPECT_EQ(full->productCount(), 400);
  EXPECT_EQ(over->productCount(), 10);
  EXPECT_EQ(log.CountLine("[PRODUCTS] Over: 5000 items saved, more than the 10 it holds; the first 10 are restored"), 1);
  // Only the clamped list is written back, once; the whole one stays as it was.
  EXPECT_EQ(store->writes, 1);
  EXPECT_EQ(store->GetString("Over"), list(10));
  EXPECT_EQ(store->GetString("Full"), list(400));
  // Laid out once the restore ended: the top item sits where a pull would have put it.
  world.advance(1);
  // Index 399 is the top of 400. Taking it out and pulling an equal item into the same slot gives
  // a reference position for the layout, compared once both have had a second to settle.
  Vec3 top = world.Items(full)[399]->transform()->localPosition();
  full->UseProduct(399, nullptr);
  auto* barrel = Resources::Load<ProductDefinition>("Barrel");
  full->Pull(barrel->Generate(nullptr), nullptr);
  world.advance(1);
  ExpectNear(world.Items(full)[399]->transform()->localPosition(), top);
}

TEST_F(SavedContainerTest, ANonPermanentContainerDoesNotLoad) {
  world.store().SetString("Shelf", R"({"productItems":["Barrel"]})");
  auto* c = Shelf("Shelf");
  // Two frames leave a container that loads on start ample time to do so.
  world.step(2);
  EXPECT_EQ(c->productCount(), 0);
}

// --- emptying -------------------------------------------------------------------------------------------

TEST_F(SavedContainerTest, ProductContainerShrinksItsItemsAwayAndStoresTheEmptyList) {
  world.store().SetString("Shelf", R"({"productItems":["Barrel","Tire","Barrel"]})");
  auto* c = Permanent("Shelf");
  auto* label = world.Create("Label", c->gameObject())->AddComponent<TextMeshProUGUI>();
  auto* canvas = label->gameObject()->AddComponent<ProductCapacityCanvas>();
  canvas->capacityText = label;
  c->productCapacityCanvas = canvas;  // the container woke before its label was added
  world.step();
  EXPECT_EQ(label->text, "3/10");
  world.advance(0.5);  // the items have arrived at full size
  // Ref turns false once its object is destroyed, which lets the loops below tell a shrinking item
  // from one that is gone; a raw pointer would dangle.
  std::vector<Ref<ProductItem>> items;
  for (ProductItem* i : world.Items(c)) items.emplace_back(i);
  ASSERT_EQ(items.size(), 3u);

  c->DestroyAllProducts();
  // The items leave the list at once, while their objects live on for the animation.
  EXPECT_EQ(c->productCount(), 0);
  // After 0.15 s the scale must lie strictly between 0 and 1; by 0.35 s in all the objects must be
  // gone.
  world.advance(0.15);
  for (auto& i : items) {
    ASSERT_TRUE(i) << "still shrinking";
    float s = i->transform()->localScale().x;
    EXPECT_GT(s, 0.0f);
    EXPECT_LT(s, 1.0f);
  }
  world.advance(0.2);
  for (auto& i : items) EXPECT_FALSE(i) << "destroyed once shrunk";
  // Stored and shown, so a restart does not bring them back.
  EXPECT_EQ(world.store().GetString("Shelf"), R"({"productItems":[]})");
  EXPECT_EQ(label->text, "0/10");
}

TEST_F(ContainerTest, TheBaseContainerDestroysItsItemsAtTheEndOfTheFrameAndStoresTheEmptyList) {
  auto* barrel = world.Kind("Barrel");
  GameObject* g = world.Create("Pallet");
  // The base container works with a different layout component here, so the test does not depend
  // on the column layout of Shelf.
  g->AddComponent<FactorySequencer>();
  auto* c = g->AddComponent<ProductContainerBase>();
  c->isPermanent = true;
  // The first frame has to pass before the fill, so that loading is over when the items arrive.
  world.step();  // Start: nothing stored yet
  world.Fill(c, {barrel, barrel});
  EXPECT_EQ(world.store().GetString("Pallet"), R"({"productItems":["Barrel","Barrel"]})");
  // Held as a Ref to see the object go: the list is empty and stored at once, but the object
  // itself only disappears during the next step.
  Ref<ProductItem> first = world.Items(c)[0];
  c->DestroyAllProducts();
  EXPECT_EQ(c->productCount(), 0);
  EXPECT_TRUE(c->Available());
  EXPECT_EQ(world.store().GetString("Pallet"), R"({"productItems":[]})");
  world.step();
  EXPECT_FALSE(first);
}

}  // namespace
