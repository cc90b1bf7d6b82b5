#include "PhysicsTestWorld.h"

namespace {
using Strings = std::vector<std::string>;

class Collisions : public PhysicsTest {};

TEST_F(Collisions, PlayerBumpingIntoAVehicleGetsEnterAndExitAndIsStopped) {
  GameObject* player = MakePlayer({0, 0, 0});
  auto playerRec = Record(player);
  // The vehicle's shape sits on a child; its body and behaviours on the root.
  GameObject* vehicle = Make("Forklift", {3, 0, 0});
  auto* vehicleBody = vehicle->AddComponent<Rigidbody>();
  vehicleBody->mass = 1000;
  vehicleBody->drag = 5;
  BoxCollider* chassis = MakeBox("Chassis", {3, 0, 0}, {2, 1, 4}, false, vehicle);
  auto vehicleRec = Record(vehicle);

  for (int i = 0; i < 60; ++i) {  // would reach x = 3 without the vehicle
    player->transform()->Translate({0.05f, 0, 0}, true);
    step();
  }
  EXPECT_EQ(*playerRec->log, Strings{"CollisionEnter Chassis"});
  EXPECT_EQ(*vehicleRec->log, Strings{"CollisionEnter Player"});
  EXPECT_LT(player->transform()->position().x, 1.6f);  // in front of the chassis (face at 2, radius 0.5)

  const Collision& seenByPlayer = playerRec->lastCollision;
  EXPECT_EQ(seenByPlayer.collider, chassis);
  EXPECT_EQ(seenByPlayer.rigidbody, vehicleBody);
  EXPECT_EQ(seenByPlayer.gameObject, vehicle);  // the body's object, not the child's
  EXPECT_NEAR(seenByPlayer.point.x, 2, 0.1f);
  EXPECT_LT(seenByPlayer.relativeVelocity.x, 0);  // the vehicle comes at the player
  const Collision& seenByVehicle = vehicleRec->lastCollision;
  EXPECT_EQ(seenByVehicle.gameObject, player);
  EXPECT_EQ(seenByVehicle.rigidbody, player->GetComponent<Rigidbody>());
  EXPECT_GT(seenByVehicle.relativeVelocity.x, 0);

  for (int i = 0; i < 40; ++i) {
    player->transform()->Translate({-0.05f, 0, 0}, true);
    step();
  }
  EXPECT_EQ(*playerRec->log, (Strings{"CollisionEnter Chassis", "CollisionExit Chassis"}));
  EXPECT_EQ(*vehicleRec->log, (Strings{"CollisionEnter Player", "CollisionExit Player"}));
}

TEST_F(Collisions, StaticWallsDoNotCollideWithEachOtherOrWithKinematicBodies) {
  auto wallLog = Record(MakeBox("Wall", {0, 0, 0}, {1, 1, 1}, false))->log;
  MakeBox("Other wall", {0.5f, 0, 0}, {1, 1, 1}, false);
  GameObject* lift = Make("Lift", {0.2f, 0, 0});
  lift->AddComponent<Rigidbody>()->isKinematic = true;
  lift->AddComponent<BoxCollider>();
  step(10);
  EXPECT_TRUE(wallLog->empty());
}
}  // namespace

// The shape sits on a child, the body and a listener on the root. The child's own behaviour frees the
// child at once in its enter callback: nothing may read the freed shape, and no listener may hear an exit
// without its enter, or an enter after its exit. The cart's turn comes after the shape is gone; the wall
// hears the pair whole or not at all, depending on which side is served first.
TEST_F(Collisions, AShapeFreedByItsOwnCallbackLeavesEveryListenerWithWholePairs) {
  for (bool trigger : {false, true}) {
    SCOPED_TRACE(trigger ? "trigger" : "solid");
    scene.Clear();
    GameObject* cart = Make("Cart", {0, 0, 0});
    cart->AddComponent<Rigidbody>()->velocity = {2, 0, 0};
    auto cartLog = Record(cart)->log;
    BoxCollider* bumper = MakeBox("Bumper", {0, 0, 0}, {1, 1, 1}, trigger, cart);
    Recorder* bumperRec = Record(bumper);
    auto bumperLog = bumperRec->log;
    bumperRec->onEvent = [this](Recorder& self, const std::string&, Collider&) {
      scene.DestroyImmediate(self.gameObject());
    };
    auto wallLog = Record(MakeBox("Wall", {3, 0, 0}, {1, 2, 4}, false))->log;
    step(60);
    const std::string kind = trigger ? "Trigger" : "Collision";
    EXPECT_EQ(*bumperLog, Strings{kind + "Enter Wall"});
    EXPECT_TRUE(cartLog->empty()) << cartLog->front();
    if (!wallLog->empty()) EXPECT_EQ(*wallLog, (Strings{kind + "Enter Bumper", kind + "Exit Bumper"}));
  }
}
