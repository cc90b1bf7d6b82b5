#include "platform/reflect/TypeRegistry.h"

TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry r;
  return r;
}

TypeInfo& TypeRegistry::Declare(const std::string& name) {
  auto& slot = types_[name];
  if (!slot) {
    slot = std::make_unique<TypeInfo>();
    slot->name = name;
  }
  return *slot;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> out;
  for (auto& [n, t] : types_) out.push_back(t.get());
  return out;
}

const TypeInfo* FieldType::record() const { return TypeRegistry::Get().Find(refType); }

const TypeInfo* TypeInfo::Base() const {
  if (!base && !baseName.empty() && baseName != name) base = TypeRegistry::Get().Find(baseName);
  return base;
}

bool TypeInfo::IsA(const std::string& typeName) const {
  for (const TypeInfo* t = this; t; t = t->Base())
    if (t->name == typeName) return true;
  return false;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = this; t; t = t->Base()) chain.push_back(t);
  std::vector<const FieldInfo*> out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (auto& f : (*it)->fields) out.push_back(&f);
  return out;
}

const FieldInfo* TypeInfo::FindField(const std::string& n) const {
  for (const TypeInfo* t = this; t; t = t->Base())
    for (auto& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(const std::string& n) const {
  for (const TypeInfo* t = this; t; t = t->Base())
    for (auto& m : t->methods)
      if (m.name == n) return &m;
  return nullptr;
}

const TypeInfo* TypeOfObject(const Object* o) { return o ? o->GetType() : nullptr; }

void* FieldAddress(const FieldInfo& f, Object* o) {
  if (!o || !f.owner || !f.owner->fromObject) return nullptr;
  void* self = f.owner->fromObject(o);
  return self ? f.address(self) : nullptr;
}

void InvokeMethod(const MethodInfo& m, Object* o, int value) {
  if (!o || !m.owner || !m.owner->fromObject) return;
  if (void* self = m.owner->fromObject(o)) m.invoke(self, value);
}

// The engine's own bases, so every registered class finds its chain.
namespace {
struct EngineBases {
  EngineBases() {
    auto& r = TypeRegistry::Get();
    TypeInfo& obj = r.Declare("Object");
    obj.fromObject = [](Object* o) -> void* { return o; };
    TypeInfo& comp = r.Declare("Component");
    comp.baseName = "Object";
    comp.isComponent = true;
    comp.fromObject = [](Object* o) -> void* { return dynamic_cast<Component*>(o); };
    TypeInfo& beh = r.Declare("Behaviour");
    beh.baseName = "Component";
    beh.isComponent = true;
    beh.fromObject = [](Object* o) -> void* { return dynamic_cast<Behaviour*>(o); };
    TypeInfo& tr = r.Declare("Transform");
    tr.baseName = "Component";
    tr.isComponent = true;
    tr.fromObject = [](Object* o) -> void* { return dynamic_cast<Transform*>(o); };
    TypeInfo& asset = r.Declare("Asset");
    asset.baseName = "Object";
    asset.isAsset = true;
    asset.fromObject = [](Object* o) -> void* { return dynamic_cast<Asset*>(o); };
  }
};
EngineBases gEngineBases;
}  // namespace
