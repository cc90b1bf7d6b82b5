#include "PhysicsTestWorld.h"

#include <cmath>
#include <functional>

namespace {
using Strings = std::vector<std::string>;

class Queries : public PhysicsTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because it makes this scene current before shapes are added.
    PhysicsTest::SetUp();
    // Created out of order so that sorting is what puts them in line.
    auto* c = Make("C", {9, 0, 0})->AddComponent<SphereCollider>();
    c->radius = 0.5f;
    MakeBox("A", {3, 0, 0}, {1, 1, 1}, false);
    MakeBox("B", {6, 0, 0}, {1, 1, 1}, true);  // a trigger: rays see it too
  }
  // Keeps the order of the hits, so comparing the names also checks the sorting.
  static Strings Names(const std::vector<RaycastHit>& hits) {
    Strings out;
    for (auto& h : hits) out.push_back(h.gameObject->name);
    return out;
  }
};

TEST_F(Queries, RaycastAllSortsNearToFarAndIncludesTriggers) {
  struct Case {
    const char* name;
    Vec3 origin, direction;
    float length;
    Strings want;
    std::vector<float> distances;
  };
  // The sloping ray moves one unit in x for every root 2 of its length, so A's face at x = 2.5 is
  // about 3.54 away. It is met at y = 2.5, well above the box's top at 0.5: a slanting ray meets
  // the ground outline whatever its height, while a vertical one stops at the top.
  const float r2 = std::sqrt(2.0f);
  // A shape that holds the ray's origin is not reported: from x = 3 inside A, the first hit is B,
  // 5.5 - 3 = 2.5 away.
  const Case cases[] = {
      {"along +x", {0, 1, 0}, {1, 0, 0}, 20, {"A", "B", "C"}, {2.5f, 5.5f, 8.5f}},
      {"cut short", {0, 1, 0}, {1, 0, 0}, 7, {"A", "B"}, {2.5f, 5.5f}},
      {"backwards", {20, 0, 0}, {-1, 0, 0}, Mathf::Infinity, {"C", "B", "A"}, {10.5f, 13.5f, 16.5f}},
      {"sloping: distance along the 3D ray", {0, 5, 0}, {1, -1, 0}, 100, {"A", "B", "C"},
       {2.5f * r2, 5.5f * r2, 8.5f * r2}},
      {"from inside A", {3, 0, 0}, {1, 0, 0}, 20, {"B", "C"}, {2.5f, 5.5f}},
      {"beside the row", {0, 0, 2}, {1, 0, 0}, 20, {}, {}},
      {"straight down onto B", {6, 10, 0}, {0, -1, 0}, 20, {"B"}, {9.5f}},  // B's top is at 0.5
      {"straight down, too short", {6, 10, 0}, {0, -1, 0}, 5, {}, {}},
      {"straight down between", {4.5f, 10, 0}, {0, -1, 0}, 20, {}, {}},
      // Box2D aborts on a segment without length; these must simply meet nothing.
      {"from beyond a float's range", {Mathf::Infinity, 0, 0}, {-1, 0, 0}, 20, {}, {}},
      {"from a position that is not a number", {std::nanf(""), 0, 0}, {1, 0, 0}, 20, {}, {}},
      {"too short for a float to hold", {0, 1, 0}, {1, 0, 0}, 1e-30f, {}, {}},
      {"too far out for its length to register", {1e30f, 0, 0}, {-1, 0, 0}, 20, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto hits = Physics::RaycastAll(c.origin, c.direction, c.length);
    EXPECT_EQ(Names(hits), c.want);
    // Bounded by both lists, since a wrong number of hits only fails the name check above and the
    // loop still runs.
    for (size_t i = 0; i < hits.size() && i < c.distances.size(); ++i) {
      EXPECT_NEAR(hits[i].distance, c.distances[i], 1e-3f);
      Vec3 expected = c.origin + c.direction.normalized() * c.distances[i];
      EXPECT_NEAR(hits[i].point.x, expected.x, 1e-3f);
      EXPECT_NEAR(hits[i].point.y, expected.y, 1e-3f);
    }
  }
  RaycastHit first;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, first, 20));
  EXPECT_EQ(first.gameObject->name, "A");
  EXPECT_NEAR(first.normal.x, -1, 1e-4f);
  // A length of 2 ends short of A's face at 2.5.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 2));
}

TEST_F(Queries, QueriesSeeObjectsMovedSinceTheLastStep) {
  step();
  // No step follows the move. B's near face is now at 0.5, ahead of A's at 2.5, so the order
  // changes too.
  scene.Find("B")->transform()->setPosition({1, 0, 0});
  EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, 20)), (Strings{"B", "A", "C"}));
  scene.Find("A")->SetActive(false);
  EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, 20)), (Strings{"B", "C"}));
}

// A query syncs only the colliders moved, switched on or off since the last sync: whatever changes between two
// queries of one frame (a car's look-ahead after another car moved) is seen by the second, through a parent
// too.
TEST_F(Queries, AQuerySeesWhatChangedSinceTheQueryBeforeIt) {
  struct Case {
    const char* name;
    std::function<void()> change;
    Strings want;
    float nearest;
    bool kinematicHolder = false;  // the holder is a kinematic body carrying the held box
  };
  const Case cases[] = {
      {"moved", [this] { scene.Find("B")->transform()->setPosition({1, 0, 0}); }, {"B", "A", "C"}, 0.5f},
      {"its parent moved",
       [this] { scene.Find("Holder")->transform()->setPosition({1, 0, 0}); }, {"Held", "A", "B", "C"}, 0.5f},
      {"the kinematic body it sits on moved",
       [this] { scene.Find("Holder")->transform()->setPosition({1, 0, 0}); }, {"Held", "A", "B", "C"}, 0.5f, true},
      {"moved on the kinematic body it sits on",
       [this] { scene.Find("Holder/Held")->transform()->setPosition({1, 0, 0}); }, {"Held", "A", "B", "C"}, 0.5f,
       true},
      {"scaled", [this] { scene.Find("A")->transform()->setLocalScale({3, 1, 1}); }, {"A", "B", "C"}, 1.5f},
      {"re-parented, keeping its local place (off the ray)",
       [this] { scene.Find("C")->transform()->SetParent(scene.Find("Holder")->transform(), false); },
       {"A", "B"}, 2.5f},
      {"switched off", [this] { scene.Find("A")->GetComponent<BoxCollider>()->setEnabled(false); },
       {"B", "C"}, 5.5f},
      {"deactivated", [this] { scene.Find("A")->SetActive(false); }, {"B", "C"}, 5.5f},
      {"destroyed at once", [this] { scene.DestroyImmediate(scene.Find("A")); }, {"B", "C"}, 5.5f},
      {"added", [this] { MakeBox("New", {1, 0, 0}, {1, 1, 1}, false); }, {"New", "A", "B", "C"}, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.Clear();
    SetUp();
    GameObject* holder = Make("Holder", {0, 0, 10});
    if (c.kinematicHolder) holder->AddComponent<Rigidbody>()->isKinematic = true;
    MakeBox("Held", {0, 0, 10}, {1, 1, 1}, false, holder);
    step();
    EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, 20)), (Strings{"A", "B", "C"}));
    c.change();
    auto hits = Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, 20);
    EXPECT_EQ(Names(hits), c.want);
    if (!hits.empty()) EXPECT_NEAR(hits.front().distance, c.nearest, 1e-3f);
  }
}

// A shape's own numbers (size, centre, radius, trigger flag) changed from code move no transform: the step
// takes them, and so does the first query of a frame, a frame without a step included.
TEST_F(Queries, AShapeChangedFromCodeIsSeenFromTheNextFrame) {
  for (bool withStep : {true, false}) {
    SCOPED_TRACE(withStep ? "a frame with a step" : "a frame without one");
    scene.Clear();
    SetUp();
    step();
    ASSERT_NEAR(Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, 20).front().distance, 2.5f, 1e-3f);
    scene.Find("A")->GetComponent<BoxCollider>()->size = {3, 1, 1};
    scene.Frame(withStep ? kStep : kStep / 4);
    EXPECT_NEAR(Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, 20).front().distance, 1.5f, 1e-3f);
    scene.Find("C")->GetComponent<SphereCollider>()->radius = 2;
    Physics::SyncTransforms();  // or at once, on request
    EXPECT_NEAR(Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, 20).back().distance, 7, 1e-3f);
  }
}

TEST_F(Queries, OverlapSphereFindsFootprintsItTouches) {
  auto names = [](std::vector<Collider*> cs) {
    Strings out;
    for (Collider* c : cs) out.push_back(c->gameObject()->name);
    // Sorted so that the checks do not depend on the order in which overlaps are returned.
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(names(Physics::OverlapSphere({4, 7, 0}, 0.8f)), Strings{"A"});  // height is ignored
  // Reaches from 2.9 to 6.1, into A (up to 3.5) and B (from 5.5); the radius of 0.5 below stays in
  // the gap between them.
  EXPECT_EQ(names(Physics::OverlapSphere({4.5f, 0, 0}, 1.6f)), (Strings{"A", "B"}));
  EXPECT_TRUE(Physics::OverlapSphere({4.5f, 0, 0}, 0.5f).empty());
}
// A trigger that moves with a body is seen by rays and spheres where the body now is.
TEST_F(Queries, RaysAndSpheresSeeTriggersThatMoveWithABody) {
  // Starts at z = 5, clear of the row, so that only the carried box can answer there.
  GameObject* carrier = Make("Carrier", {0, 0, 5});
  carrier->AddComponent<Rigidbody>()->isKinematic = true;
  MakeBox("Carried", {0, 0, 5}, {1, 1, 1}, true, carrier);
  step();
  auto ray = [](const Vec3& from) { return Physics::RaycastAll(from, {1, 0, 0}, 20); };
  EXPECT_EQ(Names(ray({-5, 0, 5})), Strings{"Carried"});
  EXPECT_NEAR(ray({-5, 0, 5}).front().distance, 4.5f, 1e-3f);
  EXPECT_EQ(Names(Physics::RaycastAll({0, 3, 5}, {0, -1, 0}, 10)), Strings{"Carried"});
  // The sphere reaches back to x = 0.4, just inside the box's face at 0.5.
  ASSERT_EQ(Physics::OverlapSphere({1, 0, 5}, 0.6f).size(), 1u);
  // Moving the parent takes the trigger along, and the queries below must see that before any
  // step.
  carrier->transform()->setPosition({0, 0, 0});  // onto the row of A, B and C
  EXPECT_TRUE(ray({-5, 0, 5}).empty());
  EXPECT_EQ(Names(ray({-5, 0, 0})), (Strings{"Carried", "A", "B", "C"}));
  EXPECT_TRUE(Physics::OverlapSphere({1, 0, 5}, 0.6f).empty());
  step();
  // Moved on its body (swaying in the hands) to beyond C: met there, and no longer where it was.
  scene.Find("Carried")->transform()->setLocalPosition({12, 0, 0});
  // The carrier stands at the origin, so local 12 is also world 12; the near face at 11.5 is 16.5
  // from the ray's start at -5.
  EXPECT_EQ(Names(ray({-5, 0, 0})), (Strings{"A", "B", "C", "Carried"}));
  EXPECT_NEAR(ray({-5, 0, 0}).back().distance, 16.5f, 1e-3f);
  ASSERT_EQ(Physics::OverlapSphere({12, 0, 0}, 0.6f).size(), 1u);
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.4f).empty());
}
}  // namespace
