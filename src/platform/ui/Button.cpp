/*
 * Turns a click into calls. Click() first checks that the button may react, then hands each
 * binding to InvokeBinding, which looks the method up by name in the type registry, and runs the
 * code listeners last. A binding that cannot be resolved is logged and skipped, so the ones after
 * it still run.
 */
#include "platform/ui/Button.h"

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UiQueries.h"

REGISTER_RECORD(ButtonBinding) {
  t.Field("target", &ButtonBinding::target);
  t.Field("component", &ButtonBinding::component);
  t.Field("method", &ButtonBinding::method);
  t.Field("argument", &ButtonBinding::argument);
}

REGISTER_TYPE(Button) {
  t.Field("interactable", &Button::interactable);
  t.Field("onClick", &Button::onClick);
  t.Field("disabledColor", &Button::disabledColor);
  t.Method("Click", &Button::Click);
}

bool Button::IsInteractable() const { return interactable && UiQueries::GroupsAllowInteraction(gameObject()); }

void InvokeBinding(const ButtonBinding& b, const std::string& buttonPath) {
  GameObject* target = b.target.get();
  if (!target) {
    Log::Warning("Button {0}: the click target of {1} is missing", buttonPath, b.method);
    return;
  }
  // The first component with the method ends the search, so a binding makes at most one call.
  // Because this loop runs first, a component that registers its own SetActive wins over the
  // fallback below.
  for (auto& c : target->components()) {
    const TypeInfo* type = TypeOfObject(c.get());
    if (!type || (!b.component.empty() && !type->IsA(b.component))) continue;
    if (const MethodInfo* m = type->FindMethod(b.method)) {
      InvokeMethod(*m, c.get(), b.argument);
      return;
    }
  }
  if (b.method == "SetActive" && b.component.empty()) {
    // The common close/open binding on the object itself.
    target->SetActive(b.argument != 0);
    return;
  }
  Log::Warning("Button {0}: no method {1} on {2}", buttonPath, b.method, target->path());
}

bool Button::Click() {
  if (!isActiveAndEnabled() || !IsInteractable()) return false;
  // Copies: a handler may change the lists or destroy the button.
  std::vector<ButtonBinding> bindings = onClick;
  std::vector<std::function<void()>> calls = listeners;
  // Read before any handler runs, since gameObject() may be gone afterwards.
  std::string path = gameObject()->path();
  for (auto& b : bindings) InvokeBinding(b, path);
  for (auto& f : calls)
    if (f) f();
  return true;
}
