// Product kinds and items: generating items, their bounds, and the game's product definitions.
#include "core/SceneUtility.h"
#include "platform/resources/Resources.h"
#include "support/Expect.h"
#include "support/GameWorld.h"
#include "support/LogCapture.h"

using Velmor::Engines::Dravik::Base::ProductItem;
using Velmor::Engines::Dravik::Main::ProductDefinition;
using Velmor::Engines::Dravik::Base::ProductDefinitionBase;
using Velmor::Engines::Dravik::Base::TransformExtensions;
using Velmor::Engines::Dravik::Main::PricedProductDefinition;

namespace {

using ItemTest = GameTest;

TEST_F(ItemTest, GenerateMakesAnItemOfTheKindUnderTheParent) {
  auto* barrel = world.Kind("Barrel");
  GameObject* a = world.Create("A");
  GameObject* b = world.Create("B");
  // Moving the parent off the origin tells local from world placement: an item that kept the
  // template's world position would have a local z of -7.
  b->transform()->setPosition({0, 0, 7});
  ProductItem* first = world.Make(barrel, a);
  ProductItem* second = world.Make(barrel, b);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->definition, barrel);
  EXPECT_EQ(second->definition, first->definition);  // one kind, wherever made
  EXPECT_EQ(first->transform()->parent(), a->transform());
  ExpectNear(second->transform()->localPosition(), {100, 0, 0});  // the template's local placement
  EXPECT_EQ(second->gameObject()->GetComponent<ProductItem>(), second);
  EXPECT_FALSE(first->isStacked);
  EXPECT_FALSE(first->reservedFor);

  LogCapture log;
  // A definition without a prefab is a handled failure: Generate returns null and logs one line
  // with the kind's name, so callers have to check the result.
  ProductDefinition broken;
  broken.name = "Broken";
  EXPECT_EQ(broken.Generate(a->transform()), nullptr);
  EXPECT_EQ(log.CountLine("[PRODUCTS] Broken: no productItemPrefab, cannot make an item"), 1);
}

TEST_F(ItemTest, BoundsAreMeasuredOnceOrTakenFromTheDefinition) {
  struct Case {
    const char* what;
    // The box's height also fixes its centre: standing on the origin, a mesh 0.4 high is centred
    // at y 0.2.
    float meshHeight;  // 0: no mesh
    bool custom;
    Vec3 center, size;
  } cases[] = {
      {"no mesh: a zero box at the origin", 0, false, {0, 0, 0}, {0, 0, 0}},
      {"a box standing on the origin", 0.4f, false, {0, 0.2f, 0}, {1, 0.4f, 1}},
      {"custom bounds win over the mesh", 0.4f, true, {0, 1, 0}, {2, 2, 2}},
  };
  for (const Case& k : cases) {
    auto* kind = world.Kind(k.what, k.meshHeight);
    kind->useCustomBounds = k.custom;
    // The custom box is filled in for all the cases, so the ones with the flag off also show that
    // it is ignored until useCustomBounds is set.
    kind->customBounds = Bounds({0, 1, 0}, {2, 2, 2});
    ProductItem* item = world.Make(kind);
    // The first read of bounds() works out the box and stores it, which is why boundsAssinged is
    // true right after. Height is the y size of that same box.
    ExpectNear(item->bounds().center, k.center, k.what);
    ExpectNear(item->bounds().size(), k.size, k.what);
    EXPECT_TRUE(item->boundsAssinged);
    EXPECT_NEAR(item->height(), k.size.y, 1e-4f) << k.what;
  }

  // Later reads keep the first measure even when the meshes change; setting replaces it.
  ProductItem* item = world.Make(world.Kind("Crate", 0.4f));
  EXPECT_NEAR(item->height(), 0.4f, 1e-4f);
  // Stretching the mesh child would change a new measurement, so the unchanged 0.4 shows that the
  // stored box is used. Code that alters an item's meshes after the first read must call setBounds
  // itself.
  item->transform()->GetChild(0)->setLocalScale({1, 3, 1});
  EXPECT_NEAR(item->height(), 0.4f, 1e-4f);
  // The second argument is the full size, not half of it: y 0.7 is read back as the height and z
  // 0.3 as the depth.
  item->setBounds(Bounds({}, {1, 0.7f, 0.3f}));
  EXPECT_NEAR(item->height(), 0.7f, 1e-4f);
  EXPECT_NEAR(item->depth(), 0.3f, 1e-4f);
}

// The level's kinds: content/resources, each with an item template whose custom box fits its mesh.
TEST(ProductContent, EveryKindLoadsWithItsPriceIconAndAFittingBox) {
  TestWorld world;
  struct Case {
    const char* name;
    int price;  // -1: not a priced kind
    const char* icon;
  } cases[] = {
      {"EmptyBarrel", -1, "barrel"},        {"FuelBarrel", 100, "barrel-fuel"},
      {"GreenBarrel", 120, "barrel-green"}, {"RedBarrel", 120, "barrel-red"},
      {"BlueBarrel", 120, "barrel-blue"},   {"Tire", 250, "tire"},
      {"PlasticRoll", 180, "plastic"},      {"Pallet", -1, "pallet"},
  };
  // Capturing starts before the first load, so a message logged while loading or generating any
  // kind makes the final check fail.
  LogCapture log;
  for (const Case& k : cases) {
    auto* d = Resources::Load<ProductDefinitionBase>(k.name);
    ASSERT_NE(d, nullptr) << k.name;
    // A failed cast gives -1, so a kind that should have a price but lacks one fails, and so does
    // an unpriced kind that has gained one.
    auto* priced = dynamic_cast<PricedProductDefinition*>(d);
    EXPECT_EQ(priced ? priced->price : -1, k.price) << k.name;
    EXPECT_NE(dynamic_cast<ProductDefinition*>(d), nullptr) << k.name;
    EXPECT_EQ(d->icon.name, k.icon) << k.name;
    EXPECT_FALSE(d->title.empty()) << k.name;

    ProductItem* item = d->Generate(nullptr);
    ASSERT_NE(item, nullptr) << k.name;
    EXPECT_NE(item->gameObject()->GetComponentInChildren<MeshRenderer>(), nullptr) << k.name;
    // This must hold before the boxes are compared. Without custom bounds, the item's box would
    // itself be measured from the meshes and the comparison would prove nothing.
    ASSERT_TRUE(d->useCustomBounds) << k.name;
    Bounds measured = TransformExtensions::GetLocalBoundsForObject(item->transform());
    ExpectNear(item->bounds().center, measured.center, k.name);
    ExpectNear(item->bounds().size(), measured.size(), k.name);
    // Two empty boxes would also match each other, so a minimum height is checked as well.
    EXPECT_GT(item->height(), 0.1f) << k.name;
  }
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

}  // namespace
