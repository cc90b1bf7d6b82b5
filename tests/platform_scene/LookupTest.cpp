// Component look-ups by type answer as a dynamic_cast would, from a per-class table: bases, interfaces
// that sit at an offset inside the object, classes that are not a T; and the scene's tracked lists follow
// components as they come and go.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/scene/Scene.h"
#include "platform/scene/TrackedComponents.h"

namespace {
class Pump : public Behaviour {};
class BigPump : public Pump {};
// An interface that is not the first base: its pointer differs from the component's.
class Valve {
 public:
  virtual ~Valve() = default;
  int turns = 7;
};
class ValvedPump : public BigPump, public Valve {};
class Lamp : public Behaviour {};
}  // namespace

TEST(Lookup, ByTypeFindsBasesAndInterfacesWithTheRightPointer) {
  Scene scene;
  GameObject* g = scene.CreateGameObject("G");
  Lamp* lamp = g->AddComponent<Lamp>();
  ValvedPump* vp = g->AddComponent<ValvedPump>();
  BigPump* big = g->AddComponent<BigPump>();
  GameObject* h = scene.CreateGameObject("H");
  ValvedPump* other = h->AddComponent<ValvedPump>();

  // Twice each: the first answer fills the table, the second reads it.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(g->GetComponent<Pump>(), vp);
    EXPECT_EQ(g->GetComponent<Lamp>(), lamp);
    EXPECT_EQ(g->GetComponent<Valve>(), static_cast<Valve*>(vp));
    EXPECT_EQ(g->GetComponent<Valve>()->turns, 7);
    EXPECT_EQ(h->GetComponent<Valve>(), static_cast<Valve*>(other));
    EXPECT_EQ(g->GetComponents<BigPump>(), (std::vector<BigPump*>{vp, big}));
    EXPECT_EQ(g->GetComponent<Transform>(), g->transform());
    EXPECT_EQ(h->GetComponent<Lamp>(), nullptr);
    EXPECT_EQ(scene.FindObjectsOfType<Valve>(), (std::vector<Valve*>{vp, other}));
    EXPECT_EQ(g->GetComponents<Behaviour>().size(), 3u);
  }
}

TEST(Lookup, TrackedComponentsFollowAdditionsAndDestructions) {
  Scene scene;
  GameObject* a = scene.CreateGameObject("A");
  Pump* first = a->AddComponent<Pump>();
  a->AddComponent<Lamp>();
  auto& pumps = scene.system<TrackedComponents<Pump>>();
  EXPECT_EQ(pumps.items(), (std::vector<Pump*>{first}));  // what was there before the list was made

  GameObject* b = scene.CreateGameObject("B", a->transform());
  BigPump* second = b->AddComponent<BigPump>();
  b->SetActive(false);  // inactive ones stay listed
  auto sorted = [&] {
    std::vector<Pump*> v = pumps.items();
    std::sort(v.begin(), v.end());
    return v;
  };
  std::vector<Pump*> both{first, second};
  std::sort(both.begin(), both.end());
  EXPECT_EQ(sorted(), both);

  scene.DestroyImmediate(first);
  EXPECT_EQ(pumps.items(), (std::vector<Pump*>{second}));
  scene.DestroyImmediate(a);  // takes B along
  EXPECT_TRUE(pumps.items().empty());
}

// Tag look-ups answer with the active objects in hierarchy order (parents before their children, children in
// order, roots in order): an active object below an inactive one is not active.
TEST(Lookup, TagsAreFoundAmongActiveObjectsInHierarchyOrder) {
  Scene scene;
  GameObject* r1 = scene.CreateGameObject("R1");
  GameObject* hidden = scene.CreateGameObject("Hidden", r1->transform());
  GameObject* underHidden = scene.CreateGameObject("UnderHidden", hidden->transform());
  GameObject* a = scene.CreateGameObject("A", r1->transform());
  GameObject* a1 = scene.CreateGameObject("A1", a->transform());
  GameObject* b = scene.CreateGameObject("B", r1->transform());
  GameObject* r2 = scene.CreateGameObject("R2");
  GameObject* c = scene.CreateGameObject("C", r2->transform());
  for (GameObject* g : {hidden, underHidden, a1, b, c}) g->tag = "Zone";
  a->tag = "Other";
  hidden->SetActive(false);

  EXPECT_EQ(scene.FindWithTag("Zone"), a1) << "the deepest of the first branch comes before its parent's sibling";
  EXPECT_EQ(scene.FindGameObjectsWithTag("Zone"), (std::vector<GameObject*>{a1, b, c}));
  EXPECT_EQ(scene.FindWithTag("Other"), a);
  EXPECT_EQ(scene.FindWithTag("None"), nullptr);
  EXPECT_TRUE(scene.FindGameObjectsWithTag("None").empty());

  hidden->SetActive(true);
  EXPECT_EQ(scene.FindGameObjectsWithTag("Zone"), (std::vector<GameObject*>{hidden, underHidden, a1, b, c}));
  a->SetActive(false);
  r1->tag = "Zone";
  EXPECT_EQ(scene.FindGameObjectsWithTag("Zone"), (std::vector<GameObject*>{r1, hidden, underHidden, b, c}));
}
