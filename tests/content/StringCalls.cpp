/*
 * Walks a loaded scene and looks up what its data refers to by name or reference: button calls,
 * upgrade methods, field overrides, animator events and activator targets. Names are resolved
 * against the type registry, without calling or changing anything. The checks append readable
 * messages to one shared list and carry on after a failure, so a single run reports all it finds;
 * an empty list means everything resolved. The context says whether the scene is a whole level,
 * since some references can only be judged there, and which classes templates bring in.
 */
#include "content/StringCalls.h"

#include "framework/base/buildings/FieldsConfig.h"
#include "framework/base/upgrades/IUpgradable.h"
#include "framework/main/buildings/Activators.h"
#include "framework/main/upgrades/Upgrader.h"
#include "platform/anim/Animator.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"

using Velmor::Engines::Dravik::Base::FieldsConfig;
using Velmor::Engines::Dravik::Base::IUpgradable;
using Velmor::Engines::Dravik::Main::GameObjectActivationController;
using Velmor::Engines::Dravik::Main::GameObjectActivator;
using Velmor::Engines::Dravik::Main::MethodItemConfig;
using Velmor::Engines::Dravik::Main::UpgradeActivator;
using Velmor::Engines::Dravik::Main::Upgrader;

namespace {
// True if one component on the object both fits the class and has the method. IsA lets a base
// class name stand for its subclasses, and an empty component name accepts any class. Components
// without type information are passed over.
bool HasMethod(const GameObject& g, const std::string& component, const std::string& method) {
  for (auto& c : g.components()) {
    const TypeInfo* t = TypeOfObject(c.get());
    if (t && (component.empty() || t->IsA(component)) && t->FindMethod(method)) return true;
  }
  return false;
}

// A configured class: registered, marked, and `member` found by `find`.
const TypeInfo* ConfiguredClass(const std::string& type, const std::string& what, std::vector<std::string>& out) {
  // On failure this has already added the message, so callers just skip the entry when they get
  // null.
  const TypeInfo* t = TypeRegistry::Get().Find(type);
  if (!t || !t->isComponent) {
    out.push_back(what + ": no component class \"" + type + "\"");
    return nullptr;
  }
  if (!t->configurable) {
    out.push_back(what + ": class " + type + " does not carry the configurable marker");
    return nullptr;
  }
  return t;
}

void CheckButtons(const Scene& scene, const StringCallContext& ctx, std::vector<std::string>& out) {
  for (Button* b : scene.FindObjectsOfType<Button>(true)) {
    std::string where = "button " + b->gameObject()->path();
    for (auto& binding : b->onClick) {
      std::string call = where + " -> " + binding.method;
      // Comes before the target check, so a misspelt class is reported even in a template, where
      // the target may be empty.
      if (!binding.component.empty() && !TypeRegistry::Get().Find(binding.component)) {
        out.push_back(call + ": no class \"" + binding.component + "\"");
        continue;
      }
      GameObject* target = binding.target.get();
      if (!target) {
        // Outside a level an empty target is accepted, and the method then goes unchecked, as
        // there is no object to look on.
        if (ctx.isLevel) out.push_back(call + ": no target object");
        continue;
      }
      // SetActive belongs to the object itself and not to a component, so HasMethod could not find
      // it. Once a component is named, the method must be registered there like any other.
      bool setActive = binding.method == "SetActive" && binding.component.empty();
      if (!setActive && !HasMethod(*target, binding.component, binding.method))
        out.push_back(call + ": no registered method \"" + binding.method + "\" on " + target->path());
    }
  }
}

void CheckUpgrades(const Scene& scene, const StringCallContext& ctx, std::vector<std::string>& out) {
  for (Upgrader* u : scene.FindObjectsOfType<Upgrader>(true))
    for (auto& item : u->upgrades) {
      const MethodItemConfig& m = item.methodConfig;
      std::string what = "upgrade " + u->gameObject()->path() + " item \"" + item.id + "\"";
      const TypeInfo* t = ConfiguredClass(m.type, what, out);
      if (!t) continue;
      const MethodInfo* method = t->FindMethod(m.method);
      // The level is passed as an int, so a method of the right name without an int parameter
      // counts as missing.
      if (!method || !method->takesInt) {
        out.push_back(what + ": no level method " + m.type + "." + m.method + "(int)");
        continue;
      }
      // What follows asks which objects are present, and only a level can answer that. The class
      // and method checks above hold for templates too.
      if (!ctx.isLevel) continue;
      bool matched = false;
      for (Behaviour* b : scene.FindObjectsOfType<Behaviour>(true)) {
        const TypeInfo* bt = TypeOfObject(b);
        // Exact class name, not IsA: a subclass of m.type does not count as a match.
        matched = matched || (bt && bt->name == m.type && m.checkGameObject(b->gameObject()));
      }
      // A class with no instance in the level is accepted if templates contain it, but only when
      // no object is named. With "Crew" as the object name, the same entry is reported.
      if (!matched && !(m.gameObjectName.empty() && ctx.templateClasses.count(m.type)))
        out.push_back(what + ": " + m.type + " on \"" + m.gameObjectName + "\" matches no component");
    }
}

void CheckFieldOverrides(const Scene& scene, std::vector<std::string>& out) {
  for (FieldsConfig* cfg : scene.FindObjectsOfType<FieldsConfig>(true))
    for (auto& f : cfg->fields) {
      std::string what = "field override " + f.type + "." + f.field + " in " + cfg->gameObject()->path();
      const TypeInfo* t = ConfiguredClass(f.type, what, out);
      if (!t) continue;
      const FieldInfo* field = t->FindField(f.field);
      // A missing field is given the kind List, which is not among the four accepted below, so one
      // condition covers both an unknown field and one of an unsupported kind.
      FieldKind k = field ? field->type->kind : FieldKind::List;
      if (k != FieldKind::Float && k != FieldKind::Int && k != FieldKind::Bool && k != FieldKind::String)
        out.push_back(what + ": no int, float, bool or string field \"" + f.field + "\" on " + f.type);
    }
}

void CheckAnimatorEvents(const Scene& scene, std::vector<std::string>& out) {
  for (Animator* a : scene.FindObjectsOfType<Animator>(true))
    for (auto& state : a->states)
      for (auto& e : state.events)
        if (!HasMethod(*a->gameObject(), "", e.methodName))
          out.push_back("animator " + a->gameObject()->path() + " state \"" + state.name + "\": event \"" +
                        e.methodName + "\" has no receiver on the object");
}

void CheckActivators(const Scene& scene, const StringCallContext& ctx, std::vector<std::string>& out) {
  if (!ctx.isLevel) return;  // targets and upgradables may lie outside a template
  // Reports positions counted from 0, so the second entry of a list is "entry 1". An empty list
  // passes.
  auto noneMissing = [&](const std::string& what, const std::vector<Ref<GameObject>>& list) {
    for (size_t i = 0; i < list.size(); ++i)
      if (!list[i]) out.push_back(what + ": entry " + std::to_string(i) + " names no object");
  };
  for (auto* a : scene.FindObjectsOfType<GameObjectActivator>(true))
    noneMissing("activator " + a->gameObject()->path(), a->objects);
  for (auto* a : scene.FindObjectsOfType<GameObjectActivationController>(true)) {
    noneMissing("activator " + a->gameObject()->path() + " activateObjects", a->activateObjects);
    noneMissing("activator " + a->gameObject()->path() + " deactivateObjects", a->deactivateObjects);
  }
  for (auto* a : scene.FindObjectsOfType<UpgradeActivator>(true))
    if (!a->GetComponentInParent<IUpgradable>(true))
      out.push_back("activator " + a->gameObject()->path() + ": nothing upgradable on or above it");
}
}  // namespace

std::vector<std::string> CheckStringCalls(const Scene& scene, const StringCallContext& context) {
  std::vector<std::string> out;
  CheckButtons(scene, context, out);
  CheckUpgrades(scene, context, out);
  // This check and the next take no context: they need only the registry and the object itself, so
  // they apply equally to levels and templates.
  CheckFieldOverrides(scene, out);
  CheckAnimatorEvents(scene, out);
  CheckActivators(scene, context, out);
  return out;
}
