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
