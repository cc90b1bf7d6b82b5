/*
 * Turns references to scene objects and components into text and back, and puts found objects into
 * reflected fields. ReadReference finds an object from the text; AssignReference fits an object to
 * the field's kind, stepping from component to object or from object to component where the two
 * differ. What these do not recognise as a scene matter goes on to ContentJsonContext. The free
 * functions further down hold the naming rules that both directions share.
 */
#include "platform/scene/SceneJson.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>
#include <vector>

#include "platform/reflect/TypeRegistry.h"

Json SceneJsonContext::WriteReference(const Object& target) {
  // Assets have no path in the object tree: AbsoluteRefText would have only "ref:?" for them.
  if (dynamic_cast<const Asset*>(&target)) return ContentJsonContext::WriteReference(target);
  return AbsoluteRefText(target);
}

Object* SceneJsonContext::ReadReference(const Json& value, std::string& why) {
  std::string path, type;
  if (!value.is_string() || !ParseRefText(value.get_ref<const std::string&>(), path, type))
    return ContentJsonContext::ReadReference(value, why);
  const std::string& s = value.get_ref<const std::string&>();
  // FindObject is virtual, so a derived context can change how the path is looked up while the
  // type part is still handled here. "ref:/Root/A#Pump" looks up "/Root/A", then the Pump on it.
  GameObject* g = FindObject(path, s, why);
  if (!g) return nullptr;
  if (type.empty()) return g;
  Component* c = FindComponentByTypeName(*g, type);
  if (!c) why = "unresolved reference \"" + s + "\": no " + type + " on '" + g->path() + "'";
  return c;
}

GameObject* SceneJsonContext::FindObject(const std::string& path, const std::string& text, std::string& why) {
  if (path.empty() || path[0] != '/') {
    why = "relative reference \"" + text + "\" has no object to start from";
    return nullptr;
  }
  GameObject* g = scene_ ? scene_->FindIncludingInactive(path) : nullptr;
  if (!g) why = "unresolved reference \"" + text + "\"";
  return g;
}

bool SceneJsonContext::AssignReference(const FieldType& type, void* field, Object* target, const Json& value,
                                       std::string& why) {
  if (type.kind == FieldKind::ObjectRef) {
    if (auto* c = dynamic_cast<Component*>(target)) target = c->gameObject();
    if (!type.setTarget(field, target)) {
      why = value.dump() + " is not a game object";
      return false;
    }
    return true;
  }
  if (type.kind == FieldKind::ComponentRef) {
    if (auto* g = dynamic_cast<GameObject*>(target)) {
      // setTarget doubles as the type test: a false moves on to the next component, so the first
      // one the field accepts wins.
      for (auto& c : g->components())
        if (type.setTarget(field, c.get())) return true;
      why = "no " + type.refType + " on '" + g->path() + "' (" + value.dump() + ")";
      return false;
    }
    if (!type.setTarget(field, target)) {
      why = value.dump() + " is not a " + type.refType;
      return false;
    }
    return true;
  }
  return ContentJsonContext::AssignReference(type, field, target, value, why);
}

bool SceneJsonContext::AssignLiveTemplate(TemplateRef& out, Object* target) {
  if (auto* c = dynamic_cast<Component*>(target)) target = c->gameObject();
  auto* g = dynamic_cast<GameObject*>(target);
  if (!g) return false;
  out = TemplateRef{"", g};
  return true;
}

// --- reference texts -------------------------------------------------------------------------------------

namespace {
// The demangled C++ name of an unregistered component's class, worked out once per class.
const std::string& UnregisteredTypeName(const Component& c) {
  static std::vector<std::string> names;  // by class slot; empty: not worked out yet
  uint32_t slot = c.classSlot();
  // Growing may move the strings, so a returned reference is good only until the next call; the
  // callers here copy it or compare it at once. Slot 20 on an empty list makes 36 entries.
  if (slot >= names.size()) names.resize(slot + 16);
  std::string& name = names[slot];
  if (name.empty()) {
    const char* mangled = typeid(c).name();
    int status = 0;
    char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    name = (status == 0 && d) ? d : mangled;
    // The demangler allocates its result with malloc, and gives null on failure, which free
    // accepts.
    std::free(d);
  }
  return name;
}
}  // namespace

std::string ComponentTypeName(const Component& c) {
  if (const TypeInfo* t = TypeOfObject(&c)) return t->name;
  if (&c == c.gameObject()->transform()) return "Transform";
  return UnregisteredTypeName(c);
}

std::string AbsoluteRefText(const Object& target) {
  if (auto* g = dynamic_cast<const GameObject*>(&target)) return "ref:/" + g->path();
  if (auto* c = dynamic_cast<const Component*>(&target)) {
    if (c == c->gameObject()->transform()) return "ref:/" + c->gameObject()->path() + "#Transform";
    return "ref:/" + c->gameObject()->path() + "#" + ComponentTypeName(*c);
  }
  return "ref:?";
}

Component* FindComponentByTypeName(const GameObject& obj, const std::string& typeName) {
  if (typeName == "Transform") return obj.transform();
  // Registered names are unique, so walking the bases compares records, not strings.
  const TypeInfo* wanted = TypeRegistry::Get().Find(typeName);
  for (auto& c : obj.components()) {
    if (const TypeInfo* t = TypeOfObject(c.get())) {
      // Asked for a base B, a component of type D derived from B fails on D and matches one step
      // up. An unregistered name leaves `wanted` null, and registered components are then passed
      // over.
      for (; wanted && t; t = t->Base())
        if (t == wanted) return c.get();
    } else if (c.get() != obj.transform() && UnregisteredTypeName(*c) == typeName) {
      return c.get();
    }
  }
  return nullptr;
}
