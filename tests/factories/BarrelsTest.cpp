// The barrel belt, and empty barrels that spin while carried and jump onto drop platforms.
#include "FactoriesFixture.h"
#include "factories/BarrelProps.h"
#include "factories/BarrelStorage.h"
#include "platform/input/Input.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/Instantiate.h"
#include "framework/base/actors/Player.h"

namespace factories_test {
namespace {

using Velmor::Engines::Dravik::Base::Player;
using Velmor::Engines::Dravik::Base::ProductContainerBase;

// The belt test wires a BarrelStorage by hand, steps once so that it starts, and then reads the
// stack's count after stretches of simulated time. The CarriedBarrels tests begin with a player
// who already holds two empty barrels; they call a barrel's trigger handler directly, with no
// physics overlap, or move the stick and compare angles. Results are read from container counts
// and from whether the BarrelRoll component is enabled.
TEST_F(FactoriesTest, TheBeltMakesOneBarrelPerBeltTimeAndStopsOneAboveItsLimit) {
  struct Case {
    float beltTime;
    int capacity;
  };
  for (Case c : {Case{1, 20}, Case{0.5f, 4}}) {
    SCOPED_TRACE(c.beltTime);
    Reset();
    GameObject* g = world.Create("BarrelStorage");
    ProductContainer* stack = Grid(world.Create("Stack", g), 30);
    GameObject* from = world.Create("From", g);
    GameObject* to = world.Create("To", g);
    to->transform()->setPosition({3, 0, 0});
    auto* storage = g->AddComponent<BarrelStorage>();
    storage->emptyBarrelDefinition = empty;
    storage->generationNodesList = {from->transform(), to->transform()};
    storage->storageCapacity = c.capacity;
    storage->beltTime = c.beltTime;
    world.step();
    // The extra 0.05 s puts the check just past the third period and well before the fourth: with
    // a belt time of 0.5 it reads at 1.55 s, between 1.5 and 2.0.
    world.advance(3 * c.beltTime + 0.05);
    EXPECT_EQ(stack->productCount(), 3);
    // Forty periods are more than either limit needs. The stack ends at 21 or at 5, both under the
    // grid's 30 places, so it is the storage's limit that stops the belt.
    world.advance(40 * c.beltTime);
    EXPECT_EQ(stack->productCount(), c.capacity + 1);
    stack->UseProduct(0, nullptr);
    stack->UseProduct(0, nullptr);
    world.advance(5 * c.beltTime);
    EXPECT_EQ(stack->productCount(), c.capacity + 1) << "refills to the same limit";
  }
}

class CarriedBarrels : public FactoriesTest {
 protected:
  void SetUp() override {
    player = Instantiate(TemplateRef{"Player", {}});
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null player.
    ASSERT_NE(player, nullptr);
    world.step();
    hands = player->GetComponent<ProductContainerBase>();
    for (int i = 0; i < 2; ++i) hands->Pull(empty->Generate(nullptr), nullptr);
    world.advance(0.5);
  }
  EmptyBarrel* Barrel(int i) { return hands->products[static_cast<size_t>(i)]->GetComponent<EmptyBarrel>(); }
  float Yaw(BarrelRoll* roll) { return roll->transform()->localEulerAngles().y; }

  GameObject* player = nullptr;
  ProductContainerBase* hands = nullptr;
};

TEST_F(CarriedBarrels, ABarrelJumpsOntoAPlatformWithRoomAndStopsSpinningEitherWay) {
  BoxCollider* trigger = TaggedTrigger("Platform", "Platform");
  GameObject* platform = trigger->gameObject();
  ProductContainer* top = Grid(world.Create("Top", platform), 1);
  world.step();

  // Index 1 goes first because the barrel at index 0 then keeps its index; the other way round,
  // Barrel(1) would be out of range for the second.
  EmptyBarrel* first = Barrel(1);
  first->OnTriggerEnter(*trigger);
  EXPECT_EQ(top->productCount(), 1);
  EXPECT_EQ(hands->productCount(), 1);
  EXPECT_FALSE(first->GetComponentInChildren<BarrelRoll>(true)->enabled());

  EmptyBarrel* second = Barrel(0);
  second->OnTriggerEnter(*trigger);  // the platform is full
  EXPECT_EQ(top->productCount(), 1);
  EXPECT_EQ(hands->productCount(), 1);
  EXPECT_FALSE(second->GetComponentInChildren<BarrelRoll>(true)->enabled());

  // Another tag is no platform; a barrel lying elsewhere does not jump.
  GameObject* other = world.Create("Other");
  auto* plain = other->AddComponent<BoxCollider>();
  Grid(other, 5);
  top->UseProduct(0, nullptr);
  second->OnTriggerEnter(*plain);
  EXPECT_EQ(hands->productCount(), 1);
}

TEST_F(CarriedBarrels, CarriedBarrelsSpinOnlyWhileThePlayerWalksEachAtItsOwnRate) {
  BarrelRoll* a = hands->products[0]->GetComponentInChildren<BarrelRoll>(true);
  BarrelRoll* b = hands->products[1]->GetComponentInChildren<BarrelRoll>(true);
  ASSERT_TRUE(a->enabled()) << "the carry layout switches the spin on";
  float a0 = Yaw(a), b0 = Yaw(b);
  world.advance(1);
  EXPECT_NEAR(Yaw(a), a0, 1e-3f);
  EXPECT_NEAR(Yaw(b), b0, 1e-3f);

  a->randomCoefficient = 0.5f;
  b->randomCoefficient = 1.5f;
  a->rotationSpeed = b->rotationSpeed = 10;
  Input::SetJoystick({0, 1});
  world.advance(0.5);
  ASSERT_GT(Lazy::player->currentSpeed, 0.1f);
  // The yaw falls as a barrel spins and may wrap below 0. From 10 to 350 this gives 10 - 350 + 360
  // = 20 degrees. It holds only for less than a full turn.
  float da = std::fmod(a0 - Yaw(a) + 360.0f, 360.0f), db = std::fmod(b0 - Yaw(b) + 360.0f, 360.0f);
  EXPECT_GT(da, 0.5f);
  // The coefficients 1.5 and 0.5 at equal rotationSpeed give the ratio 3.
  EXPECT_NEAR(db / da, 3.0f, 0.5f);
  Input::SetJoystick({0, 0});
}

}  // namespace
}  // namespace factories_test
