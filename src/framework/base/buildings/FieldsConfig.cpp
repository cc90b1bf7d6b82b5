/*
 * Installs a hook that writes table values into the fields of instantiated objects, and sets the
 * time scale each frame. Awake publishes the instance and the hook, Execute reads the table
 * through that instance, and OnDestroy takes both back. A component is changed only if its own
 * class is marked and an active entry matches its class and object.
 */
#include "framework/base/buildings/FieldsConfig.h"

#include "core/SceneUtility.h"
#include "platform/time/Time.h"

namespace Velmor::Engines::Dravik::Base {

bool FieldItemConfig::checkGameObject(GameObject* _go) const {
  if (gameObjectName.empty()) return true;
  // A name such as "Shop/Shelf" must lead the scene's lookup to this very object; plain "Shelf"
  // matches any object so named.
  if (gameObjectName.find('/') != std::string::npos) {
    Scene* s = _go ? _go->scene() : nullptr;
    return s && s->Find(gameObjectName) == _go;
  }
  return _go && _go->name == gameObjectName;
}

void FieldsConfig::Awake() {
  Instance = this;
  SetInstantiatedHook(&FieldsConfig::Execute);
}

void FieldsConfig::OnDestroy() {
  // An instance that a later Awake has replaced must not clear its successor's hook.
  if (Instance.get() != this) return;
  Instance = nullptr;
  if (GetInstantiatedHook() == &FieldsConfig::Execute) SetInstantiatedHook(nullptr);
}

void FieldsConfig::Update() { Time::setTimeScale(gameSpeed); }

void FieldsConfig::Execute(GameObject* _root) {
  FieldsConfig* cfg = Instance.get();
  if (!cfg || cfg->fields.empty() || !_root) return;
  for (Behaviour* b : _root->GetComponentsInChildren<Behaviour>(true)) {
    const TypeInfo* t = TypeOfObject(b);
    // Only a marker on the component's own class counts, not one inherited from a base.
    if (!t || !t->configurable) continue;
    // The first matching entry wins, so table order matters: of two entries for the same class and
    // object, the second has no effect on that component.
    const FieldItemConfig* entry = nullptr;
    for (auto& f : cfg->fields)
      if (f.active && f.type == t->name && f.checkGameObject(b->gameObject())) {
        entry = &f;
        break;
      }
    if (!entry) continue;
    const FieldInfo* field = t->FindField(entry->field);
    if (!field) continue;
    void* addr = FieldAddress(*field, b);
    if (!addr) continue;
    // The field's own kind picks which of the entry's values is written; the other values are
    // ignored.
    switch (field->type->kind) {
      case FieldKind::Float: *static_cast<float*>(addr) = entry->floatValue; break;
      case FieldKind::Int: *static_cast<int*>(addr) = entry->intValue; break;
      case FieldKind::Bool: *static_cast<bool*>(addr) = entry->boolValue; break;
      case FieldKind::String: *static_cast<std::string*>(addr) = entry->stringValue; break;
      default: break;  // other kinds are left alone
    }
  }
}

}  // namespace Velmor::Engines::Dravik::Base

using Velmor::Engines::Dravik::Base::FieldItemConfig;
using Velmor::Engines::Dravik::Base::FieldsConfig;
REGISTER_RECORD(FieldItemConfig) {
  t.Field("active", &FieldItemConfig::active);
  t.Field("type", &FieldItemConfig::type);
  t.Field("gameObjectName", &FieldItemConfig::gameObjectName);
  t.Field("field", &FieldItemConfig::field);
  t.Field("stringValue", &FieldItemConfig::stringValue);
  t.Field("floatValue", &FieldItemConfig::floatValue);
  t.Field("intValue", &FieldItemConfig::intValue);
  t.Field("boolValue", &FieldItemConfig::boolValue);
}
REGISTER_TYPE(FieldsConfig) {
  t.Field("gameSpeed", &FieldsConfig::gameSpeed);
  t.Field("fields", &FieldsConfig::fields);
}
