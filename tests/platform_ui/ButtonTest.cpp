/*
 * Tests how a button click reaches its handlers: first the onClick bindings, resolved by method
 * name through the type registry, then the listeners added in code. The fixture puts two
 * components with the same methods on one object, with the button on a child of it, and records
 * warnings from the log. The tests then click and read the components' fields, the listener count
 * and the warnings to see which handlers ran.
 */
#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

namespace {
// Each method leaves a trace in a field, so a test can tell which component was called and with
// what argument.
class ShopRow : public Behaviour {
  REFLECT(ShopRow, Behaviour)
 public:
  int bought = 0;
  int lastLevel = -1;
  void onOrangeButtonClick() { ++bought; }
  void BuyLevel(int level) { lastLevel = level; }
};
class OtherRow : public ShopRow {
  REFLECT(OtherRow, ShopRow)
};
}  // namespace

REGISTER_TYPE(ShopRow) {
  t.Method("onOrangeButtonClick", &ShopRow::onOrangeButtonClick);
  t.Method("BuyLevel", &ShopRow::BuyLevel);
}
// Registers no methods of its own: the BuyLevel binding that names OtherRow works only because the
// lookup also finds those of ShopRow.
REGISTER_TYPE(OtherRow) {}

class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda captures the fixture, so TearDown has to remove it before the fixture is
    // destroyed.
    listener = Log::AddListener([this](LogLevel l, const std::string& m) {
      if (l == LogLevel::Warning) warnings.push_back(m);
    });
    target = scene.CreateGameObject("Row");
    row = target->AddComponent<ShopRow>();
    other = target->AddComponent<OtherRow>();
    GameObject* b = scene.CreateGameObject("Buy", target->transform());
    button = b->AddComponent<Button>();
    button->onClick.push_back({target, "", "onOrangeButtonClick", 0});
    button->onClick.push_back({target, "OtherRow", "BuyLevel", 3});
    button->AddListener([this] { ++listened; });
  }
  void TearDown() override { Log::RemoveListener(listener); }
  Scene scene;
  GameObject* target = nullptr;
  ShopRow* row = nullptr;
  OtherRow* other = nullptr;
  Button* button = nullptr;
  int listened = 0;
  int listener = 0;
  std::vector<std::string> warnings;
};

TEST_F(ButtonTest, ClickCallsRegisteredMethodsByNameThenListeners) {
  EXPECT_TRUE(button->Click());
  EXPECT_EQ(row->bought, 1);          // the first component with the method
  EXPECT_EQ(other->bought, 0);
  EXPECT_EQ(other->lastLevel, 3);     // picked by class name, with its argument
  EXPECT_EQ(row->lastLevel, -1);
  EXPECT_EQ(listened, 1);
  EXPECT_TRUE(warnings.empty());
  // Reachable by name too, as scenarios and bindings call it.
  const MethodInfo* click = TypeRegistry::Get().Find("Button")->FindMethod("Click");
  ASSERT_NE(click, nullptr);
  InvokeMethod(*click, button, 0);
  EXPECT_EQ(row->bought, 2);
}

TEST_F(ButtonTest, ClickIsIgnoredWhenNotInteractableOrNotActive) {
  button->interactable = false;
  EXPECT_FALSE(button->Click());
  button->interactable = true;
  // The group sits on Row, the button's parent, and still blocks the click.
  auto* group = target->AddComponent<CanvasGroup>();
  group->interactable = false;  // a group above switches the whole popup off
  EXPECT_FALSE(button->IsInteractable());
  EXPECT_FALSE(button->Click());
  group->setEnabled(false);  // a disabled group has no say
  EXPECT_TRUE(button->IsInteractable());
  button->gameObject()->SetActive(false);
  EXPECT_FALSE(button->Click());
  button->gameObject()->SetActive(true);
  button->setEnabled(false);
  EXPECT_FALSE(button->Click());
  // None of the four refused clicks may have reached a binding or a listener.
  EXPECT_EQ(row->bought, 0);
  EXPECT_EQ(listened, 0);
}

TEST_F(ButtonTest, BrokenBindingsAreLoggedAndTheOthersStillRun) {
  GameObject* gone = scene.CreateGameObject("Gone");
  // Placed first so that its warning comes first and the valid binding from SetUp has to run after
  // a failed one.
  button->onClick.insert(button->onClick.begin(), {gone, "", "onOrangeButtonClick", 0});
  button->onClick.push_back({target, "", "NoSuchMethod", 0});
  scene.DestroyImmediate(gone);
  // A handler that destroys the button itself mid-click.
  button->AddListener([this] { scene.DestroyImmediate(button->gameObject()); });
  button->AddListener([this] { ++listened; });
  EXPECT_TRUE(button->Click());
  EXPECT_EQ(row->bought, 1);
  EXPECT_EQ(listened, 2);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("missing"), std::string::npos);
  EXPECT_NE(warnings[1].find("NoSuchMethod"), std::string::npos);
}

TEST_F(ButtonTest, SetActiveBindingSwitchesTheTargetObject) {
  GameObject* popup = scene.CreateGameObject("Popup");
  // Replaces the bindings from SetUp. The target here is the object itself rather than a
  // component, and the argument 0 switches it off.
  button->onClick = {{popup, "", "SetActive", 0}};
  button->Click();
  EXPECT_FALSE(popup->activeSelf());
}
