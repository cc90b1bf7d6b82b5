/*
 * Registers a record, a component holding a list of those records and an enum, and a subclass of
 * that component, then checks what the registry tells about the subclass. Lookups by name go up to
 * the base for fields and methods, while the configurable marker does not come down. The second
 * half builds the subclass from its type alone, then writes a field through its address and calls
 * methods by name on the live object.
 */
#include <gtest/gtest.h>

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

namespace {
enum class Mode { Idle, Busy };

struct Slot {
  REFLECT_RECORD(Slot)
  int count = 0;
  std::string label;
};

class Marked : public Behaviour {
  REFLECT(Marked, Behaviour)
 public:
  int level = 0;
  float speed = 1;
  std::vector<Slot> slots;
  Mode mode = Mode::Idle;
  void SetLevel(int v) { level = v; }
};

class Sub : public Marked {
  REFLECT(Sub, Marked)
 public:
  bool extra = false;
  // Not registered as a field, so AllFields() on Sub gives five: the four of Marked, then extra at
  // index 4.
  int pokes = 0;
  void Poke() { ++pokes; }
};
}  // namespace

REGISTER_RECORD(Slot) {
  t.Field("count", &Slot::count);
  t.Field("label", &Slot::label);
}
REGISTER_TYPE(Marked) {
  t.Configurable();
  t.Field("level", &Marked::level);
  t.Field("speed", &Marked::speed);
  t.Field("slots", &Marked::slots);
  t.Field("mode", &Marked::mode);
  t.Method("SetLevel", &Marked::SetLevel);
}
REGISTER_TYPE(Sub) {
  t.Field("extra", &Sub::extra);
  t.Method("Poke", &Sub::Poke);
}

TEST(Registry, FieldsMethodsAndMarkerFollowTheClassChain) {
  const TypeInfo* sub = TypeRegistry::Get().Find("Sub");
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(sub->IsA("Marked"));
  EXPECT_TRUE(sub->IsA("Behaviour"));
  EXPECT_TRUE(sub->isComponent);
  EXPECT_FALSE(sub->configurable);  // the marker belongs to the class that carries it
  EXPECT_TRUE(sub->Base()->configurable);
  auto fields = sub->AllFields();
  ASSERT_EQ(fields.size(), 5u);
  EXPECT_EQ(fields[0]->name, "level");  // base fields first
  EXPECT_EQ(fields[4]->name, "extra");
  EXPECT_EQ(sub->FindField("slots")->type->kind, FieldKind::List);
  EXPECT_EQ(sub->FindField("slots")->type->element->kind, FieldKind::Record);
  EXPECT_EQ(sub->FindField("mode")->type->kind, FieldKind::Enum);

  Scene scene;
  GameObject* g = scene.CreateGameObject("G");
  Component* c = sub->addTo(*g);
  ASSERT_NE(dynamic_cast<Sub*>(c), nullptr);
  EXPECT_EQ(TypeOfObject(c), sub);
  *static_cast<int*>(FieldAddress(*sub->FindField("level"), c)) = 7;
  EXPECT_EQ(static_cast<Sub*>(c)->level, 7);
  InvokeMethod(*sub->FindMethod("SetLevel"), c, 3);  // inherited method
  EXPECT_EQ(static_cast<Sub*>(c)->level, 3);
  // Poke takes no argument, so the 0 only fills InvokeMethod's last parameter; the counter going
  // to 1 shows the call arrived.
  InvokeMethod(*sub->FindMethod("Poke"), c, 0);
  EXPECT_EQ(static_cast<Sub*>(c)->pokes, 1);
  EXPECT_EQ(sub->FindMethod("Missing"), nullptr);
}
