// The plastic line's pallet: handed to the forks it tells the plastic arm that owns it how many barrels leave;
// entering the plastic drop zone it empties itself into the zone, opens its holder and goes.
#include "FactoriesFixture.h"

namespace factories_test {
namespace {

// The plastic arm as far as its pallets see it.
class PlasticArm : public Behaviour, public IPalletteOwner {
 public:
  std::vector<int> grabbed;
  void PalletteGrabbedCallback(int barrelOnPallette) override { grabbed.push_back(barrelOnPallette); }
};

class PlasticPalletteTest : public FactoriesTest {
 protected:
  // A plastic pallet with `n` barrels on a holder whose box collider is off while the pallet is there.
  PlasticPallette* MakePallette(int n) {
    GameObject* holderObj = world.Create("Holder");
    holder = holderObj->AddComponent<BoxCollider>();
    holder->setEnabled(false);
    GameObject* g = world.Create("PlasticPallet", holderObj);
    g->SetActive(false);
    auto* p = g->AddComponent<PlasticPallette>();
    Grid(world.Create("Barrels", g), 12);
    arm = world.Create("PlasticArm")->AddComponent<PlasticArm>();
    p->roboticArmPlastic = arm;
    g->SetActive(true);
    for (int i = 0; i < n; ++i) p->BarrelContainer->Pull(fuel->Generate(nullptr), nullptr);
    return p;
  }
  BoxCollider* holder = nullptr;
  PlasticArm* arm = nullptr;
};

TEST_F(PlasticPalletteTest, GrabbedItTellsItsArmHowManyBarrelsLeave) {
  PlasticPallette* p = MakePallette(5);
  p->PalletteGrabbed();
  EXPECT_EQ(arm->grabbed, std::vector<int>{5});
}

TEST_F(PlasticPalletteTest, InThePlasticDropZoneItEmptiesItselfOpensItsHolderAndGoes) {
  BoxCollider* zoneBox = TaggedTrigger("DropZonePlastic", "DropZonePlastic");
  ProductContainer* drop = Grid(world.Create("Store", zoneBox->gameObject()), 20);
  PlasticPallette* p = MakePallette(3);
  Ref<GameObject> pallet = p->gameObject();
  p->OnTriggerEnter(*zoneBox);
  world.advance(0.2);  // a barrel every 0.03 s
  EXPECT_EQ(drop->productCount(), 3);
  EXPECT_EQ(p->barrelCount(), 0);
  EXPECT_TRUE(holder->enabled());
  world.advance(0.8);  // shrinks away over 0.7 s
  EXPECT_FALSE(pallet);
}

TEST_F(PlasticPalletteTest, AnyOtherZoneLeavesItAlone) {
  BoxCollider* zoneBox = TaggedTrigger("DropZone", "DropZone");
  Grid(world.Create("Store", zoneBox->gameObject()), 20);
  PlasticPallette* p = MakePallette(3);
  p->OnTriggerEnter(*zoneBox);
  world.advance(1.0);
  EXPECT_EQ(p->barrelCount(), 3);
  EXPECT_FALSE(holder->enabled());
}

}  // namespace
}  // namespace factories_test
