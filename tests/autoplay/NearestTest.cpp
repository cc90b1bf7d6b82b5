// The bot's choice among candidates must not depend on the order its candidate lists hold them in: the
// nearest wins, and an exact tie goes to the object earlier in the hierarchy (as a tree walk would find it).
#include <gtest/gtest.h>

#include "app/autoplay/GoalProvider.h"
#include "platform/scene/Scene.h"

TEST(AutoplayNearest, NearestWinsAndExactTiesGoToTheEarlierObjectInTheHierarchy) {
  Scene scene;
  GameObject* area = scene.CreateGameObject("Area");
  GameObject* first = scene.CreateGameObject("First", area->transform());
  GameObject* nested = scene.CreateGameObject("Nested", first->transform());
  GameObject* second = scene.CreateGameObject("Second", area->transform());
  GameObject* far = scene.CreateGameObject("Far");
  first->transform()->setPosition({3, 0, 0});
  nested->transform()->setPosition({0, 5, -3});  // same ground distance: height does not count
  second->transform()->setPosition({-3, 0, 0});
  far->transform()->setPosition({10, 0, 0});

  struct Case {
    std::vector<GameObject*> offered;
    GameObject* expected;
  };
  const Case cases[] = {
      {{first, second}, first},
      {{second, first}, first},
      {{second, nested}, nested},          // a child comes before its parent's later siblings
      {{far, second, nested, first}, first},  // a parent comes before its children
      {{far}, far},
      {{}, nullptr},
  };
  for (const Case& c : cases) {
    autoplay::Nearest pick({0, 0, 0});
    for (GameObject* g : c.offered) pick.Offer(g);
    EXPECT_EQ(pick.best(), c.expected);
  }

  autoplay::Nearest pick({0, 0, 0});
  pick.Offer(far);
  pick.Reset();
  EXPECT_EQ(pick.best(), nullptr);
  pick.Offer(far);
  EXPECT_EQ(pick.best(), far);  // after a reset any candidate is nearer than nothing
}
