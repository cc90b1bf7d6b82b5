#include "PhysicsTestWorld.h"

namespace {
class Movement : public PhysicsTest {};

// "A character moved by its own code each frame must still be stopped by walls."
TEST_F(Movement, WallsStopBodiesDrivenByCode) {
  enum Drive { MovePosition, TranslateNode, TranslateFast };
  struct Case {
    const char* name;
    Drive drive;
  };
  const Case cases[] = {
      {"MovePosition every frame", MovePosition},
      {"node moved by its own code", TranslateNode},
      {"node moved 1.5 units a frame", TranslateFast},  // through a 1-unit wall if it were a teleport
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.Clear();
    GameObject* body = Make("Walker", {0, 0, 0});
    auto* rb = body->AddComponent<Rigidbody>();
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    body->AddComponent<SphereCollider>();
    MakeBox("Wall", {5, 0, 0}, {1, 2, 10}, false);
    for (int i = 0; i < 200; ++i) {
      switch (c.drive) {
        case MovePosition: rb->MovePosition(rb->position() + Vec3{0.1f, 0, 0}); break;
        case TranslateNode: body->transform()->Translate({0.1f, 0, 0}, true); break;
        case TranslateFast: body->transform()->Translate({1.5f, 0, 0}, true); break;
      }
      step();
    }
    Vec3 p = body->transform()->position();
    EXPECT_GT(p.x, 3.9f);
    EXPECT_LT(p.x, 4.01f);  // wall face at 4.5, radius 0.5
    EXPECT_NEAR(p.z, 0, 1e-3f);
    EXPECT_NEAR(rb->velocity.magnitude(), 0, 1e-3f);  // code moves do not leave the body sliding
  }
}

TEST_F(Movement, LongMovesOfTheNodeAndBodySettersTeleport) {
  GameObject* body = Make("Walker", {0, 0, 0});
  auto* rb = body->AddComponent<Rigidbody>();
  body->AddComponent<SphereCollider>();
  MakeBox("Wall", {5, 0, 0}, {1, 2, 10}, false);
  step();
  body->transform()->setPosition({10, 0, 0});  // a restored position, beyond the wall
  step(5);
  EXPECT_NEAR(body->transform()->position().x, 10, 1e-4f);
  rb->setPosition({7, 0, 0});
  rb->MovePosition({4, 0, 0});  // the teleport comes first, then the sweep meets the wall
  step();
  EXPECT_NEAR(body->transform()->position().x, 6, 0.02f);
}

TEST_F(Movement, DynamicBodiesWriteGroundPoseBackAndKeepHeight) {
  GameObject* car = Make("Car", {0, 3, 0});
  car->transform()->setEulerAngles({10, 0, 0});  // pitch is the transform's, not the body's
  auto* rb = car->AddComponent<Rigidbody>();
  rb->angularDrag = 0;
  car->AddComponent<BoxCollider>();
  rb->velocity = {1, 0, 2};
  rb->angularVelocity = {0, kPi / 2, 0};  // a quarter turn per second, +Z towards +X
  step(50);
  Vec3 p = car->transform()->position();
  EXPECT_NEAR(p.x, 1, 0.01f);
  EXPECT_NEAR(p.y, 3, 1e-4f);
  EXPECT_NEAR(p.z, 2, 0.01f);
  Vec3 e = car->transform()->eulerAngles();
  EXPECT_NEAR(e.y, 90, 0.5f);
  EXPECT_NEAR(e.x, 10, 0.01f);
  EXPECT_NEAR(rb->velocity.x, 1, 1e-3f);
  EXPECT_NEAR(rb->angularVelocity.y, kPi / 2, 1e-3f);
}

TEST_F(Movement, ConstraintsFreezeGroundAxes) {
  struct Case {
    RigidbodyConstraints mask;
    Vec3 want;
    float wantYaw;
  };
  const Case cases[] = {
      {RigidbodyConstraints::None, {1, 0, 1}, 57.3f},
      {RigidbodyConstraints::FreezePositionX, {0, 0, 1}, 57.3f},
      {RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotationY, {1, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mask));
    scene.Clear();
    GameObject* g = Make("Body", {0, 0, 0});
    auto* rb = g->AddComponent<Rigidbody>();
    rb->angularDrag = 0;
    rb->constraints = c.mask;
    g->AddComponent<SphereCollider>();
    rb->velocity = {1, 0, 1};
    rb->angularVelocity = {0, 1, 0};
    step(50);
    Vec3 p = g->transform()->position();
    EXPECT_NEAR(p.x, c.want.x, 0.01f);
    EXPECT_NEAR(p.z, c.want.z, 0.01f);
    EXPECT_NEAR(g->transform()->eulerAngles().y, c.wantYaw, 0.5f);
  }
}

// A body turning in place turns about its centre of mass, which its solid shapes make; triggers weigh
// nothing (a forklift's fork trigger reaching ahead of it must not make it swing round the forks).
TEST_F(Movement, TurningInPlaceIsAboutTheSolidShapesNotTheTriggers) {
  struct Case {
    const char* name;
    bool solidBody;     // a solid box round the origin
    bool solidAhead;    // the shape 3 ahead is solid (else a trigger)
    float originDrift;  // how far the object's origin moves during a quarter turn
  };
  const Case cases[] = {
      {"trigger ahead only", false, false, 0},
      {"solid body and a trigger ahead", true, false, 0},
      {"solid ahead only: it turns about that shape", false, true, 3 * std::sqrt(2.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.Clear();
    GameObject* truck = Make("Truck", {0, 0, 0});
    auto* rb = truck->AddComponent<Rigidbody>();
    rb->angularDrag = 0;
    if (c.solidBody) MakeBox("Chassis", {0, 0, 0}, {2, 1, 2}, false, truck);
    MakeBox("Forks", {0, 0, 3}, {1, 1, 1}, !c.solidAhead, truck);
    step();
    rb->angularVelocity = {0, kPi / 2, 0};
    step(50);
    EXPECT_NEAR(truck->transform()->eulerAngles().y, 90, 0.5f);
    EXPECT_NEAR(truck->transform()->position().magnitude(), c.originDrift, 0.05f);
  }
}
}  // namespace
