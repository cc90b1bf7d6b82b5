// Two classes under one short name: the second is refused instead of merging into the first.
#include <gtest/gtest.h>

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"
#include "support/LogCapture.h"

namespace Alpha {
class DupPump : public Behaviour {
  REFLECT(DupPump, Behaviour)
 public:
  float speed = 1;
};
REGISTER_TYPE(DupPump) { t.Field("speed", &DupPump::speed); }
}  // namespace Alpha

namespace Beta {
class DupPump : public Behaviour {
  REFLECT(DupPump, Behaviour)
 public:
  std::string flow;
  void Drain(int) {}
};
REGISTER_TYPE(DupPump) {
  t.Field("flow", &DupPump::flow);
  t.Method("Drain", &DupPump::Drain);
}
}  // namespace Beta

TEST(DuplicateNames, TheSecondClassUnderATakenNameIsRefusedAndTheFirstKeepsItsOwnFields) {
  const TypeInfo* t = TypeRegistry::Get().Find("DupPump");
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t->FindField("speed"), nullptr);
  EXPECT_EQ(t->FindField("flow"), nullptr);
  EXPECT_EQ(t->FindMethod("Drain"), nullptr);
  EXPECT_EQ(TypeRegistry::Get().Refused(),
            std::vector<std::string>{"DupPump: Beta::DupPump (taken by Alpha::DupPump)"});

  // Only the first class is built by name; the refused one has no type to be written through.
  Scene scene;
  GameObject* g = scene.CreateGameObject("Pump");
  Component* built = t->addTo(*g);
  EXPECT_NE(dynamic_cast<Alpha::DupPump*>(built), nullptr);
  EXPECT_EQ(built->GetType(), t);
  EXPECT_EQ(g->AddComponent<Beta::DupPump>()->GetType(), nullptr);
}

TEST(DuplicateNames, RefusalNamesBothClassesAndRegisteringTheSameClassAgainIsHarmless) {
  TypeRegistry r;
  LogCapture log;
  TypeInfo* first = r.Declare("Pump", typeid(Alpha::DupPump), "Alpha::DupPump");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(r.Declare("Pump", typeid(Alpha::DupPump), "Alpha::DupPump"), first);
  EXPECT_EQ(r.Declare("Pump", typeid(Beta::DupPump), "Beta::DupPump"), nullptr);
  EXPECT_EQ(r.Find("Pump"), first);
  EXPECT_EQ(log.CountText("Two classes register the name \"Pump\": Beta::DupPump is refused, Alpha::DupPump keeps it"), 1);
  EXPECT_EQ(r.Refused().size(), 1u);
}
