#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/routine/Routine.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace {
std::vector<std::string> gLog;

class Probe : public Behaviour {
 public:
  std::string id;
  void Awake() override { gLog.push_back(id + ".Awake"); }
  void OnEnable() override { gLog.push_back(id + ".OnEnable"); }
  void Start() override { gLog.push_back(id + ".Start"); }
  void Update() override { gLog.push_back(id + ".Update"); }
  void OnDisable() override { gLog.push_back(id + ".OnDisable"); }
  void OnDestroy() override { gLog.push_back(id + ".OnDestroy"); }
};

Probe* AddProbe(GameObject* g, const std::string& id) {
  auto* p = g->AddComponent<Probe>();
  p->id = id;
  return p;
}

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gLog.clear();
    Time::Reset();
  }
  Scene scene;
};
}  // namespace

TEST_F(LifecycleTest, DetachedTreeWakesInHierarchyOrderAndStartsBeforeFirstUpdate) {
  GameObject* root = scene.CreateGameObject("Root", nullptr, false);
  GameObject* child = scene.CreateGameObject("Child", root->transform());
  // Components of a detached tree get ids after creation, so Awake must not have run yet.
  auto* a = root->AddComponent<Probe>();
  auto* b = child->AddComponent<Probe>();
  a->id = "A";
  b->id = "B";
  EXPECT_TRUE(gLog.empty());
  scene.Attach(root, nullptr);
  EXPECT_EQ(gLog, (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
  gLog.clear();
  scene.Frame(1.0f / 60);
  EXPECT_EQ(gLog, (std::vector<std::string>{"A.Start", "B.Start", "A.Update", "B.Update"}));
}

TEST_F(LifecycleTest, DeactivationDisablesSubtreeAndReactivationDoesNotAwakeAgain) {
  GameObject* root = scene.CreateGameObject("Root");
  GameObject* child = scene.CreateGameObject("Child", root->transform());
  AddProbe(child, "C");
  scene.Frame(0.016f);
  gLog.clear();
  root->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  scene.Frame(0.016f);
  root->SetActive(true);
  scene.Frame(0.016f);
  EXPECT_EQ(gLog, (std::vector<std::string>{"C.OnDisable", "C.OnEnable", "C.Update"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToEndOfFrameAndRefsReadNull) {
  GameObject* g = scene.CreateGameObject("G");
  GameObject* child = scene.CreateGameObject("Child", g->transform());
  auto* p = AddProbe(child, "P");
  Ref<GameObject> ref(g);
  Ref<Probe> pref(p);
  scene.Frame(0.016f);
  Destroy(g);
  EXPECT_TRUE(ref);  // still there until the end of the frame
  gLog.clear();
  scene.Frame(0.016f);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(pref);
  EXPECT_EQ(scene.Find("G"), nullptr);
  EXPECT_EQ(gLog, (std::vector<std::string>{"P.Update", "P.OnDisable", "P.OnDestroy"}));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsScaledTime) {
  GameObject* g = scene.CreateGameObject("G");
  Ref<GameObject> ref(g);
  Destroy(g, 0.5f);
  for (int i = 0; i < 29; ++i) scene.Frame(1.0f / 60);
  EXPECT_TRUE(ref);
  scene.Frame(1.0f / 60);
  EXPECT_FALSE(ref);
}

namespace {
// Creates a sibling and destroys another object from inside Update.
class Churn : public Behaviour {
 public:
  Ref<GameObject> victim;
  int updates = 0;
  void Update() override {
    ++updates;
    GameObject* g = gameObject()->scene()->CreateGameObject("Spawned");
    g->AddComponent<Churn>();
    if (victim) gameObject()->scene()->DestroyImmediate(victim.get());
  }
};
}  // namespace

TEST_F(LifecycleTest, TreeChangesDuringUpdateAreSafe) {
  GameObject* a = scene.CreateGameObject("A");
  GameObject* b = scene.CreateGameObject("B");
  auto* ca = a->AddComponent<Churn>();
  auto* cb = b->AddComponent<Churn>();
  ca->victim = b;
  Ref<Churn> cbRef(cb);
  scene.Frame(0.016f);
  EXPECT_EQ(ca->updates, 1);
  EXPECT_FALSE(cbRef);  // destroyed before its own Update ran
  // Objects spawned in a frame get Start and Update only from the next frame.
  auto spawned = scene.FindObjectsOfType<Churn>();
  EXPECT_EQ(spawned.size(), 2u);
  scene.Frame(0.016f);
  EXPECT_EQ(ca->updates, 2);
  EXPECT_EQ(scene.FindObjectsOfType<Churn>().size(), 4u);
}

TEST_F(LifecycleTest, StartWaitsUntilEnabled) {
  GameObject* g = scene.CreateGameObject("G");
  auto* p = g->AddComponent<Probe>();
  p->id = "P";
  p->setEnabled(false);
  gLog.clear();
  scene.Frame(0.016f);
  EXPECT_TRUE(gLog.empty());  // no Start while disabled
  gLog.clear();
  p->setEnabled(true);
  scene.Frame(0.016f);
  EXPECT_EQ(gLog, (std::vector<std::string>{"P.OnEnable", "P.Start", "P.Update"}));
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTimeWithAtMostEightPerFrame) {
  struct Counter : Behaviour {
    int n = 0;
    void FixedUpdate() override { ++n; }
  };
  GameObject* g = scene.CreateGameObject("G");
  auto* c = g->AddComponent<Counter>();
  scene.Frame(0.0f);  // Start
  for (int i = 0; i < 10; ++i) scene.Frame(0.1f);  // ten 0.1 s frames = fifty 0.02 s steps
  EXPECT_EQ(c->n, 50);
  Time::setTimeScale(0.5f);
  scene.Frame(0.1f);
  EXPECT_EQ(c->n, 50 + 2);  // 0.05 s scaled: two steps, 0.01 carried
  Time::setTimeScale(1.0f);
  scene.Frame(1.0f);  // far behind: capped at eight
  EXPECT_EQ(c->n, 52 + 8);
  // The dropped steps do not leave time read inside later steps behind the frame's time.
  EXPECT_NEAR(Time::fixedTime(), Time::time(), Time::fixedDeltaTime());
  scene.Frame(0.02f);
  EXPECT_EQ(c->n, 61);
}

TEST_F(LifecycleTest, TimeRefusesValuesThatAreNotTimes) {
  struct Case {
    const char* what;
    float scale;     // passed to setTimeScale after setting 2
    float expected;  // the scale afterwards
  };
  const Case scales[] = {{"NaN keeps the scale", NAN, 2},
                         {"negative stops time", -1, 0},
                         {"huge is capped", 1e30f, Time::kMaxTimeScale},
                         {"infinite is capped", INFINITY, Time::kMaxTimeScale},
                         {"in range is kept", 0.25f, 0.25f}};
  for (const Case& c : scales) {
    SCOPED_TRACE(c.what);
    Time::setTimeScale(2);
    Time::setTimeScale(c.scale);
    EXPECT_EQ(Time::timeScale(), c.expected);
  }
  Time::setTimeScale(1);
  for (float step : {0.0f, -0.02f, NAN, INFINITY}) {
    Time::setFixedDeltaTime(step);
    EXPECT_EQ(Time::fixedDeltaTime(), 0.02f) << step;
  }
  // A frame of no real duration counts as 0 s: clocks stay finite and steady, the frame still counts.
  scene.Frame(0.5f);
  for (float dt : {NAN, -1.0f, INFINITY}) {
    scene.Frame(dt);
    EXPECT_EQ(Time::time(), 0.5f) << dt;
    EXPECT_EQ(Time::realtimeSinceStartup(), 0.5) << dt;
    EXPECT_EQ(Time::deltaTime(), 0.0f) << dt;
  }
  EXPECT_EQ(Time::frameCount(), 4);
}

namespace {
// Acts on its own object from one chosen callback.
enum class Hook { Awake, OnEnable, Start };
class SelfDestroyer : public Behaviour {
 public:
  static inline Hook when = Hook::Awake;
  void Awake() override { Act(Hook::Awake); }
  void OnEnable() override { Act(Hook::OnEnable); }
  void Start() override { Act(Hook::Start); }

 private:
  void Act(Hook h) {
    if (h == when) gameObject()->scene()->DestroyImmediate(gameObject());
  }
};
}  // namespace

TEST_F(LifecycleTest, ACallbackMayDestroyItsOwnObjectAtOnce) {
  for (Hook h : {Hook::Awake, Hook::OnEnable, Hook::Start}) {
    SCOPED_TRACE(static_cast<int>(h));
    SelfDestroyer::when = h;
    GameObject* root = scene.CreateGameObject("Root", nullptr, false);
    GameObject* child = scene.CreateGameObject("Child", root->transform());
    child->AddComponent<SelfDestroyer>();
    AddProbe(child, "P");  // a second behaviour on the dying object
    Ref<GameObject> childRef(child);
    scene.Attach(root, nullptr);
    scene.Frame(0.016f);
    scene.Frame(0.016f);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(root->children().size(), 0u);
    scene.DestroyImmediate(root);
  }
}

namespace {
// Adds to the tree it is part of while that tree is being destroyed.
class GrowsWhileDying : public Behaviour {
 public:
  Ref<GameObject> outsider;  // moved under this object from OnDisable
  static inline std::vector<Ref<GameObject>> grown;
  void OnDisable() override {
    if (outsider && gameObject()->scene()) outsider->transform()->SetParent(transform());
  }
  void OnDestroy() override {
    GameObject* g = gameObject()->scene()->CreateGameObject("LateChild", transform());
    AddProbe(g, "late");
    grown.push_back(g);
  }
};
}  // namespace

TEST_F(LifecycleTest, ObjectsAddedToATreeWhileItIsDestroyedGoWithIt) {
  for (bool deferred : {true, false}) {
    SCOPED_TRACE(deferred ? "Destroy" : "DestroyImmediate");
    GrowsWhileDying::grown.clear();
    GameObject* g = scene.CreateGameObject("G");
    GameObject* outsider = scene.CreateGameObject("Outsider");
    AddProbe(outsider, "O");
    auto* grower = g->AddComponent<GrowsWhileDying>();
    grower->outsider = outsider;
    Ref<GameObject> outsiderRef(outsider);
    scene.Frame(0.016f);
    gLog.clear();
    if (deferred)
      Destroy(g);
    else
      scene.DestroyImmediate(g);
    scene.Frame(0.016f);
    // The object moved in during OnDisable is destroyed like the rest of the tree.
    auto at = [](const char* line) { return std::find(gLog.begin(), gLog.end(), line) - gLog.begin(); };
    EXPECT_LT(at("O.OnDisable"), at("O.OnDestroy"));
    EXPECT_LT(at("O.OnDestroy"), static_cast<long>(gLog.size()));
    ASSERT_EQ(GrowsWhileDying::grown.size(), 1u);
    EXPECT_FALSE(GrowsWhileDying::grown[0]);
    EXPECT_FALSE(outsiderRef);
    EXPECT_EQ(scene.roots().size(), 0u);
    EXPECT_EQ(scene.behaviourCount(), 0);
    gLog.clear();
    scene.Frame(0.016f);  // the frame's lists hold nothing of the destroyed tree
    EXPECT_TRUE(gLog.empty());
  }
}

namespace {
// Switches its parent back on from its own OnDisable.
class Reactivates : public Behaviour {
 public:
  int disables = 0, enables = 0;
  RoutineHandle latest;  // started by the last OnEnable
  void OnEnable() override {
    ++enables;
    latest = StartCoroutine(Idle());
  }
  Routine Idle() {
    for (;;) co_await NextFrame();
  }
  void OnDisable() override {
    ++disables;
    if (disables == 1) gameObject()->parent()->SetActive(true);
  }
};
}  // namespace

TEST_F(LifecycleTest, ReactivationFromOnDisableLeavesTheRestOfTheSubtreeEnabled) {
  GameObject* root = scene.CreateGameObject("Root");
  GameObject* a = scene.CreateGameObject("A", root->transform());
  GameObject* b = scene.CreateGameObject("B", root->transform());
  auto* r = a->AddComponent<Reactivates>();
  auto* p = AddProbe(b, "B");
  scene.Frame(0.016f);
  gLog.clear();
  root->SetActive(false);  // A's OnDisable switches Root on again before B hears anything
  EXPECT_TRUE(b->activeInHierarchy());
  EXPECT_TRUE(p->isActiveAndEnabled());
  EXPECT_EQ(r->enables, 2);
  EXPECT_TRUE(r->latest.isRunning());  // started by the OnEnable that followed the OnDisable
  EXPECT_EQ(gLog, std::vector<std::string>{});  // B never left the active hierarchy for good
  scene.Frame(0.016f);
  EXPECT_EQ(gLog, std::vector<std::string>{"B.Update"});
}

namespace {
// Destroys its object's parent at once from its own OnDestroy.
class TakesParentAlong : public Behaviour {
 public:
  static inline int total = 0;
  void OnDestroy() override {
    ++total;
    if (GameObject* p = gameObject()->parent()) gameObject()->scene()->DestroyImmediate(p);
  }
};
}  // namespace

TEST_F(LifecycleTest, OnDestroyIsHeardOnceWhenItDestroysAnAncestor) {
  GameObject* root = scene.CreateGameObject("Root");
  GameObject* child = scene.CreateGameObject("Child", root->transform());
  AddProbe(root, "R");
  AddProbe(child, "C");
  child->AddComponent<TakesParentAlong>();
  TakesParentAlong::total = 0;
  scene.Frame(0.016f);
  gLog.clear();
  Destroy(child);
  scene.Frame(0.016f);
  EXPECT_EQ(TakesParentAlong::total, 1);
  EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "C.OnDestroy"), 1);
  EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "R.OnDestroy"), 1);
  EXPECT_TRUE(scene.roots().empty());
}

namespace {
class FocusProbe : public Behaviour {
 public:
  std::string id;
  Ref<GameObject> destroyOnFocus;
  void OnApplicationFocus(bool f) override {
    gLog.push_back(id + (f ? ".focus" : ".blur"));
    if (destroyOnFocus) gameObject()->scene()->DestroyImmediate(destroyOnFocus.get());
  }
  void OnApplicationPause(bool p) override { gLog.push_back(id + (p ? ".pause" : ".resume")); }
};
}  // namespace

TEST_F(LifecycleTest, FocusAndPauseReachActiveBehavioursEvenWhenOneDestroysAnother) {
  auto add = [&](const char* name, const char* id) {
    auto* p = scene.CreateGameObject(name)->AddComponent<FocusProbe>();
    p->id = id;
    return p;
  };
  FocusProbe* a = add("A", "A");
  FocusProbe* b = add("B", "B");
  add("C", "C");
  FocusProbe* off = add("Off", "Off");
  off->gameObject()->SetActive(false);
  a->destroyOnFocus = b->gameObject();  // the one after it
  scene.Frame(0.016f);
  scene.SendApplicationFocus(false);
  scene.SendApplicationPause(true);
  EXPECT_EQ(gLog, (std::vector<std::string>{"A.blur", "C.blur", "A.pause", "C.pause"}));
}

namespace {
// In its OnDestroy, writes what the scene shows of its object's siblings: how many children its parent has (by
// count, by index, by component search, by name and path), and whether the handle to the sibling destroyed
// before it in the same pass still reads as an object.
class SiblingWatcher : public Behaviour {
 public:
  Ref<GameObject> before;
  void OnDestroy() override {
    Transform* parent = transform()->parent();
    int byIndex = 0;
    for (int i = 0; parent->GetChild(i); ++i) ++byIndex;
    auto found = parent->gameObject()->GetComponentsInChildren<SiblingWatcher>(true);
    Scene* s = gameObject()->scene();
    gLog.push_back(gameObject()->name + ": " + std::to_string(parent->childCount()) + " " + std::to_string(byIndex) +
                   " " + std::to_string(found.size()) + (s->FindIncludingInactive("Item0") ? " found" : " gone") +
                   (s->FindIncludingInactive("Stack/Item0") ? " found" : " gone") + (before ? " alive" : " null"));
  }
};
}  // namespace

// A whole stack destroyed in one frame leaves its parent in one pass at the end; until then each item is gone for
// every later OnDestroy as if it had been freed at once.
TEST_F(LifecycleTest, ObjectsDestroyedTogetherAreGoneForTheOnesDestroyedAfterThem) {
  GameObject* stack = scene.CreateGameObject("Stack");
  GameObject* keep = scene.CreateGameObject("Keep", stack->transform());
  std::vector<GameObject*> items;
  for (int i = 0; i < 3; ++i) {
    GameObject* g = scene.CreateGameObject("Item" + std::to_string(i), stack->transform());
    auto* w = g->AddComponent<SiblingWatcher>();
    if (!items.empty()) w->before = items.back();
    items.push_back(g);
  }
  scene.Frame(0.02f);
  gLog.clear();
  for (GameObject* g : items) Destroy(g);
  scene.Frame(0.02f);
  // The keeper plus the items not yet destroyed: 4, 3, 2 children; the first item is found until it goes.
  EXPECT_EQ(gLog, (std::vector<std::string>{"Item0: 4 4 3 found found null", "Item1: 3 3 2 gone gone null",
                                            "Item2: 2 2 1 gone gone null"}));
  ASSERT_EQ(stack->transform()->childCount(), 1);
  EXPECT_EQ(stack->transform()->GetChild(0)->gameObject(), keep);
  EXPECT_EQ(stack->children().size(), 1u);
}
