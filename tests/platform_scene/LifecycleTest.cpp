#include <gtest/gtest.h>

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
}
