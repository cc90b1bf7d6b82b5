#include "PhysicsTestWorld.h"

#include "platform/reflect/TypeRegistry.h"

namespace {
struct Probe {
  Vec3 point;
  bool inside;
};

class Footprints : public PhysicsTest {
 protected:
  bool Covers(const Vec3& p) { return !Physics::OverlapSphere(p, 0.001f).empty(); }
  void ExpectCoverage(const std::vector<Probe>& probes) {
    for (const Probe& p : probes) {
      SCOPED_TRACE(testing::Message() << "(" << p.point.x << ", " << p.point.z << ")");
      EXPECT_EQ(Covers(p.point), p.inside);
    }
  }
};

// A yaw of 90 turns local +X to world -Z and local +Z to world +X (left-handed, +Y up).
TEST_F(Footprints, YawAndScaleTurnAndStretchTheGroundShape) {
  GameObject* g = Make("Box", {0, 0, 0});
  g->transform()->setEulerAngles({0, 90, 0});
  g->AddComponent<BoxCollider>()->size = {4, 1, 1};
  ExpectCoverage({{{0, 0, 1.9f}, true}, {{0, 0, -1.9f}, true}, {{0.4f, 0, 0}, true},
                  {{0.6f, 0, 0}, false}, {{1.9f, 0, 0}, false}, {{0, 0, 2.1f}, false}});

  g->GetComponent<BoxCollider>()->center = {1, 0, 0};  // local x in [-1, 3]
  ExpectCoverage({{{0, 0, -2.9f}, true}, {{0, 0, 0.9f}, true}, {{0, 0, 1.2f}, false}, {{0, 0, -3.1f}, false}});

  // Half way round, the two turning directions differ: local +X points to (0.7, 0, -0.7).
  GameObject* slanted = Make("Slanted", {20, 0, 0});
  slanted->transform()->setEulerAngles({0, 45, 0});
  slanted->AddComponent<BoxCollider>()->size = {4, 1, 0.2f};
  ExpectCoverage({{{21.2f, 0, -1.2f}, true}, {{18.8f, 0, 1.2f}, true}, {{21.2f, 0, 1.2f}, false},
                  {{18.8f, 0, -1.2f}, false}});

  // Scale on a parent stretches the child's shape; the scaled centre moves with it.
  GameObject* parent = Make("Parent", {0, 0, 0});
  g->transform()->SetParent(parent->transform());
  parent->transform()->setLocalScale({1, 1, 2});  // world z doubles: local x in [-1, 3] -> z in [-6, 2]
  ExpectCoverage({{{0, 0, -5.9f}, true}, {{0, 0, 1.9f}, true}, {{0, 0, 2.2f}, false}});
}

TEST_F(Footprints, CapsulesStandAsCirclesAndLieAsRoundedBoxes) {
  auto* lying = Make("Lying", {0, 0, 0})->AddComponent<CapsuleCollider>();
  lying->direction = 0;
  lying->radius = 0.5f;
  lying->height = 3;  // x in [-1.5, 1.5]
  ExpectCoverage({{{1.45f, 0, 0}, true}, {{1.0f, 0, 0.45f}, true}, {{1.45f, 0, 0.45f}, false},
                  {{0, 0, 0.55f}, false}, {{1.55f, 0, 0}, false}});
  lying->gameObject()->SetActive(false);

  auto* upright = Make("Upright", {0, 0, 0})->AddComponent<CapsuleCollider>();
  upright->radius = 0.5f;
  upright->height = 3;
  upright->transform()->setLocalScale({2, 1, 1});  // the radius follows the larger ground scale
  ExpectCoverage({{{0, 0, 0.95f}, true}, {{0.7f, 0, 0.7f}, true}, {{0, 0, 1.05f}, false}});
}

// The level declares physics components by type and field name.
TEST_F(Footprints, LevelDeclaredCollidersAndBodiesTakePart) {
  const TypeInfo* box = TypeRegistry::Get().Find("BoxCollider");
  const TypeInfo* body = TypeRegistry::Get().Find("Rigidbody");
  ASSERT_NE(box, nullptr);
  ASSERT_NE(body, nullptr);
  for (const char* f : {"isTrigger", "center", "size"}) EXPECT_NE(box->FindField(f), nullptr) << f;
  for (const char* t : {"SphereCollider", "CapsuleCollider"}) EXPECT_TRUE(TypeRegistry::Get().Find(t)->IsA("Collider"));
  for (const char* f : {"isKinematic", "velocity", "angularVelocity", "mass", "drag", "angularDrag", "constraints"})
    EXPECT_NE(body->FindField(f), nullptr) << f;

  GameObject* g = Make("Declared", {0, 0, 0});
  Component* c = box->addTo(*g);
  *static_cast<Vec3*>(FieldAddress(*box->FindField("size"), c)) = {4, 1, 1};
  *static_cast<bool*>(FieldAddress(*box->FindField("isTrigger"), c)) = true;
  Component* rb = body->addTo(*g);
  *static_cast<RigidbodyConstraints*>(FieldAddress(*body->FindField("constraints"), rb)) =
      static_cast<RigidbodyConstraints>(116);
  *static_cast<Vec3*>(FieldAddress(*body->FindField("velocity"), rb)) = {0, 0, 1};
  step(50);
  EXPECT_NEAR(g->transform()->position().z, 1, 0.01f);
  EXPECT_TRUE(Covers({1.9f, 0, 1}));
  EXPECT_TRUE(static_cast<Collider*>(c)->isTrigger);
}
}  // namespace
