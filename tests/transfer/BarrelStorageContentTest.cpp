// The level's barrel storage and drop shelf as their constructions build them, walked through by the level's
// own player.
#include "support/GameWorld.h"
#include "framework/main/buildings/Constructor.h"
#include "oil/OilShop.h"
#include "platform/json/FieldJson.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Instantiate.h"
#include "platform/ui/Text.h"
#include "framework/base/actors/Player.h"

namespace transfer_test {
using namespace Velmor::Engines::Dravik;
using Base::ProductContainerBase;
using Base::ProductDefinitionBase;
namespace {

class BarrelStorageArea : public ::testing::Test {
 protected:
  // A constructor of the root shop, standing where the level has it, building the template named after it.
  Main::Constructor* AddConstructor(GameObject* shop, const std::string& name, Vec3 at) {
    GameObject* site = world.Create(name, shop);
    site->transform()->setPosition(at);
    auto* constructor = site->AddComponent<Main::Constructor>();
    constructor->constructionPrefab = TemplateRef{"buildings/" + name, {}};
    return constructor;
  }

  GameWorld world;
};

TEST_F(BarrelStorageArea, PlayerPicksUpDropsOnTheShelfAndThrowsAway) {
  // Both bought live: they appear over their animation and work once it is over.
  GameObject* shop = world.Create("OilShop");
  auto* oilShop = shop->AddComponent<OilShop>();
  Main::Constructor* storageSite = AddConstructor(shop, "BarrelStorage", {-15, 0, -40});
  Main::Constructor* shelfSite = AddConstructor(shop, "DropShelf", {-5, 0, -40});
  oilShop->Init(nullptr, "OilShop", false);
  storageSite->Build(true);
  shelfSite->Build(true);
  GameObject* storage = storageSite->gameObject()->FindChild("BarrelStorage");
  ASSERT_NE(storage, nullptr);
  ASSERT_NE(storage->FindChild("PickUpZone"), nullptr);
  ASSERT_NE(storage->FindChild("TrashBin"), nullptr);
  GameObject* dropShelf = shelfSite->gameObject()->FindChild("DropShelf");
  ASSERT_NE(dropShelf, nullptr);

  GameObject* player = Instantiate(TemplateRef{"Player", {}});
  ASSERT_NE(player, nullptr);
  world.step();
  player->GetComponent<Rigidbody>()->setPosition({-15, 0, -46});
  world.step();

  auto* emptyBarrel = Resources::Load<ProductDefinitionBase>("EmptyBarrel");
  ASSERT_NE(emptyBarrel, nullptr);
  auto* hands = player->GetComponent<ProductContainerBase>();
  ASSERT_NE(hands, nullptr);
  const int handCapacity = hands->sequencer()->GetCapacity();
  ASSERT_GT(handCapacity, 0);
  ASSERT_NE(dropShelf->FindChild("Shelf"), nullptr);
  auto* shelf = dropShelf->FindChild("Shelf")->GetComponent<ProductContainerBase>();
  ASSERT_NE(shelf, nullptr);
  const int shelfCapacity = shelf->sequencer()->GetCapacity();
  Text* label = dropShelf->FindChild("Shelf/CapacityLabel")->GetComponentInChildren<Text>(true);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "0/" + std::to_string(shelfCapacity));

  // Standing in the pick-up zone fills the hands with empty barrels, one per 0.6 s.
  world.WalkTo(player, {-15, 0, -40});
  world.advance(0.6 * handCapacity + 1);
  ASSERT_EQ(hands->productCount(), handCapacity);
  for (auto& item : hands->products) EXPECT_EQ(item->definition, emptyBarrel);

  // The shelf takes them all while it has room.
  world.WalkTo(player, {-5, 0, -40});
  world.advance(0.6 * handCapacity + 1);
  EXPECT_EQ(hands->productCount(), 0);
  EXPECT_EQ(shelf->productCount(), handCapacity);
  EXPECT_EQ(label->text, std::to_string(handCapacity) + "/" + std::to_string(shelfCapacity));

  // A second load fills the shelf; the rest stays on the player.
  world.WalkTo(player, {-15, 0, -40});
  world.advance(0.6 * handCapacity + 1);
  world.WalkTo(player, {-5, 0, -40});
  world.advance(0.6 * handCapacity + 1);
  EXPECT_EQ(shelf->productCount(), shelfCapacity);
  EXPECT_EQ(hands->productCount(), 2 * handCapacity - shelfCapacity);
  Base::ProductContainerSaveData saved;
  ASSERT_TRUE(RecordFromJsonText(saved, world.store().GetString("OilShop_DropShelf_Shelf", ""), nullptr));
  EXPECT_EQ(saved.productItems, std::vector<std::string>(static_cast<size_t>(shelfCapacity), "EmptyBarrel"));

  // Into the trash bin and out again: the hands are empty.
  world.WalkTo(player, {-5, 0, -36});
  world.WalkTo(player, {-18.5f, 0, -37});
  EXPECT_GT(hands->productCount(), 0);
  world.WalkTo(player, {-18.5f, 0, -33});
  EXPECT_EQ(hands->productCount(), 0);
}

}  // namespace
}  // namespace transfer_test
