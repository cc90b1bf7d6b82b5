#pragma once
// A clickable element. onClick holds the level's bindings (an object and a method registered by name on one
// of its components); listeners are for code. Click() runs both, bindings first, when the button is
// interactable and active.
#include <functional>
#include <string>
#include <vector>

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Component.h"

struct ButtonBinding {
  REFLECT_RECORD(ButtonBinding)
  Ref<GameObject> target;
  // Registered class name to pick one component when several have the method; empty: the first that has it.
  std::string component;
  std::string method;
  int argument = 0;  // for methods taking an int
};

// Runs one binding; `owner` (the path of what holds it) names it in the warning when the target or method is
// missing. Other scene-wired event lists use it too.
void InvokeBinding(const ButtonBinding& b, const std::string& owner);

class Button : public Behaviour {
  REFLECT(Button, Behaviour)
 public:
  bool interactable = true;
  std::vector<ButtonBinding> onClick;
  // Tint the window applies to the button's graphic while it is not interactable.
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  std::vector<std::function<void()>> listeners;
  void AddListener(std::function<void()> f) { listeners.push_back(std::move(f)); }
  void RemoveAllListeners() { listeners.clear(); }

  // Its own flag and every canvas group above it.
  bool IsInteractable() const;
  // Runs the bindings and listeners; false (and nothing runs) when not interactable or not active and enabled.
  bool Click();
};
