#include "PhysicsTestWorld.h"

#include "platform/reflect/TypeRegistry.h"
#include "support/LogCapture.h"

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
  Physics::SyncTransforms();  // a field set from code is taken by the next step, or at once on request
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

// A shape pitched or rolled covers what it covers seen from above (a crate tipped onto its side, a
// capsule laid down by its object's rotation rather than by its direction).
TEST_F(Footprints, TiltedShapesCoverTheirOutlineSeenFromAbove) {
  struct Case {
    const char* name;
    Vec3 euler;
    bool capsule;  // upright capsule, radius 0.5, height 3; else a box of size (1, 4, 1)
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {"box tipped forward: its height lies along z", {90, 0, 0}, false,
       {{{0, 0, 1.9f}, true}, {{0, 0, -1.9f}, true}, {{0, 0, 2.1f}, false}, {{0.4f, 0, 0}, true}, {{0.6f, 0, 0}, false}}},
      {"box tipped forward, then turned a quarter", {90, 90, 0}, false,
       {{{1.9f, 0, 0}, true}, {{2.1f, 0, 0}, false}, {{0, 0, 0.4f}, true}, {{0, 0, 0.6f}, false}}},
      {"box tipped by 30 degrees: its slant shadow", {30, 0, 0}, false,  // z half extent 2 sin 30 + 0.5 cos 30
       {{{0, 0, 1.38f}, true}, {{0, 0, 1.48f}, false}, {{0.4f, 0, 0}, true}, {{0.6f, 0, 0}, false}}},
      {"capsule rolled onto its side: lies along x", {0, 0, 90}, true,
       {{{1.45f, 0, 0}, true}, {{-1.45f, 0, 0}, true}, {{1.55f, 0, 0}, false}, {{0, 0, 0.45f}, true},
        {{0, 0, 0.55f}, false}, {{1.45f, 0, 0.45f}, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.Clear();
    GameObject* g = Make("Tilted", {0, 0, 0});
    g->transform()->setEulerAngles(c.euler);
    if (c.capsule) {
      auto* cap = g->AddComponent<CapsuleCollider>();
      cap->radius = 0.5f;
      cap->height = 3;
    } else {
      g->AddComponent<BoxCollider>()->size = {1, 4, 1};
    }
    ExpectCoverage(c.probes);
  }
  // Tipped both ways at once, the capsule's shadow runs along the ground direction of its axis.
  scene.Clear();
  GameObject* g = Make("Tilted", {0, 0, 0});
  g->transform()->setEulerAngles({40, 0, 30});
  auto* cap = g->AddComponent<CapsuleCollider>();
  cap->radius = 0.5f;
  cap->height = 3;
  Vec3 axis = g->transform()->up();
  Vec3 flat = Vec3(axis.x, 0, axis.z);
  float reach = flat.magnitude() * 1.0f + 0.5f;  // half the straight middle (1) seen from above, plus the radius
  Vec3 dir = flat.normalized(), side = Vec3(-dir.z, 0, dir.x);
  ExpectCoverage({{dir * (reach - 0.05f), true}, {dir * (reach + 0.05f), false}, {dir * -(reach - 0.05f), true},
                  {side * 0.45f, true}, {side * 0.55f, false}});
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

// Numbers Box2D cannot take (a formula gone wrong gives NaN or infinity, a shape can be absurdly large) used
// to abort the game. Each falls back, for that value alone, with a warning.
TEST_F(Footprints, ValuesBox2DCannotTakeFallBackWithAWarning) {
  const float inf = Mathf::Infinity, nan = std::nanf("");
  struct Case {
    const char* name;
    std::function<void()> build;  // makes "Thing"
    std::function<void()> later;  // after a step (optional)
    std::string warning;
    std::vector<Probe> probes;  // after two more steps
  };
  auto body = [](GameObject* g) { return g->AddComponent<Rigidbody>(); };
  auto ballAtOne = [&] {
    GameObject* g = Make("Thing", {1, 0, 0});
    g->AddComponent<SphereCollider>();
    body(g);
  };
  const Case cases[] = {
      {"box size on a body", [&] {
         GameObject* g = Make("Thing", {0, 0, 0});
         g->AddComponent<BoxCollider>()->size = {inf, 1, 1};
         body(g);
       }, nullptr, "BoxCollider on Thing: size is not a finite number; (1, 1, 1) is used",
       {{{0.4f, 0, 0}, true}, {{0.6f, 0, 0}, false}}},
      {"capsule height on a body", [&] {
         GameObject* g = Make("Thing", {0, 0, 0});
         auto* c = g->AddComponent<CapsuleCollider>();
         c->direction = 0;
         c->height = nan;
         body(g);
       }, nullptr, "CapsuleCollider on Thing: height is not a finite number; 2 is used",
       {{{0.9f, 0, 0}, true}, {{1.1f, 0, 0}, false}}},
      {"sphere far too large for its mass", [&] {
         GameObject* g = Make("Thing", {0, 0, 0});
         g->AddComponent<SphereCollider>()->radius = 1e30f;
         body(g);
       }, nullptr, "Collider on Thing: its size with its world scale, or its distance from its body, is not a finite "
                   "number or above 10000; it is cut to fit",
       {{{9000, 0, 0}, true}, {{11000, 0, 0}, false}}},
      {"velocity and drag", [&] {
         GameObject* g = Make("Thing", {0, 0, 0});
         g->AddComponent<SphereCollider>();
         auto* rb = body(g);
         rb->velocity = {inf, 0, 0};
         rb->drag = inf;
       }, nullptr, "Rigidbody on Thing: drag is not a finite number; 0 is used", {{{0, 0, 0}, true}, {{1, 0, 0}, false}}},
      {"a static shape placed beyond a float's range, then in reach", [&] {
         MakeBox("Thing", {inf, 0, 0}, {1, 1, 1}, false);
       }, [&] { scene.Find("Thing")->transform()->setPosition({2, 0, 0}); },
       "Collider on Thing: its position or rotation is not a finite number; it keeps its last place",
       {{{2, 0, 0}, true}}},
      {"a body moved by code to no number at all", ballAtOne, [&] { scene.Find("Thing")->transform()->setPosition({nan, 0, 0}); },
       "Rigidbody on Thing: its position or rotation is not a finite number; it keeps its last place",
       {{{1, 0, 0}, true}}},
      {"a body sent by MovePosition to no number at all", ballAtOne, [&] { scene.Find("Thing")->GetComponent<Rigidbody>()->MovePosition({nan, 0, nan}); },
       "Rigidbody on Thing: its position or rotation is not a finite number; it keeps its last place",
       {{{1, 0, 0}, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.Clear();
    LogCapture log;
    c.build();
    step();
    if (c.later) c.later();
    step(2);
    EXPECT_EQ(log.CountText(c.warning), 1) << (log.lines.empty() ? "no log line" : log.lines.front());
    ExpectCoverage(c.probes);
    if (GameObject* g = scene.Find("Thing")) {
      Vec3 p = g->transform()->position();
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z)) << "the object is back at its body's place";
    }
  }
}
}  // namespace

namespace {
// Counts how often its footprint is worked out.
class CountingCapsule : public CapsuleCollider {
 public:
  mutable int footprints = 0;
  void Footprint(const Vec3& absScale, const Quat& tilt, std::vector<FootprintPart>& out) const override {
    ++footprints;
    CapsuleCollider::Footprint(absScale, tilt, out);
  }
};
}  // namespace

// A body standing still while its code writes the same pose every step (as the player's does), or moving
// without turning, keeps its shape: only a new size or tilt works the footprint out again.
TEST_F(Footprints, ShapesAreWorkedOutAgainOnlyWhenSizeOrTiltChange) {
  GameObject* p = Make("Walker", {0, 0, 0});
  p->AddComponent<Rigidbody>()->isKinematic = true;
  auto* cap = p->AddComponent<CountingCapsule>();
  cap->radius = 0.5f;
  cap->height = 2;
  cap->center = {0, 1, 0};
  step();
  const int built = cap->footprints;
  EXPECT_GE(built, 1);
  for (int i = 0; i < 50; ++i) {
    p->transform()->setPosition({0, 0, 0});
    p->transform()->setRotation(Quat::identity());
    step();
  }
  EXPECT_EQ(cap->footprints, built);
  EXPECT_TRUE(Covers({0.4f, 0, 0}));

  p->transform()->setLocalScale({3, 1, 3});  // wider: radius 1.5
  step();
  EXPECT_EQ(cap->footprints, built + 1);
  EXPECT_TRUE(Covers({1.4f, 0, 0}));

  p->transform()->setEulerAngles({90, 0, 0});  // laid down: another outline
  step();
  EXPECT_EQ(cap->footprints, built + 2);
}
