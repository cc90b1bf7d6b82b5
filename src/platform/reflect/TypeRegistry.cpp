/*
 * Keeps the map from class name to TypeInfo and answers questions about inheritance by walking
 * base links. Registrars fill the map during static initialisation, and the block at the end adds
 * Object and Asset in the same phase. A lookup by name yields a FieldInfo or MethodInfo, which
 * FieldAddress and InvokeMethod apply to a live object through the declaring type's fromObject.
 */
#include "platform/reflect/TypeRegistry.h"

#include <cxxabi.h>

#include <cstdlib>

#include "platform/log/Log.h"

TypeRegistry& TypeRegistry::Get() {
  // Built on the first call, so registrars in other source files can use it whatever order their
  // static initialisers run in.
  static TypeRegistry r;
  return r;
}

std::string ReadableTypeName(const std::type_info& t) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && demangled ? demangled : t.name();
  // The demangler allocates with malloc, so its buffer is freed here, after the copy into out; on
  // failure this frees null, which does nothing.
  std::free(demangled);
  return out;
}

TypeInfo* TypeRegistry::Declare(const std::string& name, std::type_index cls, const std::string& className) {
  auto it = types_.find(name);
  if (it == types_.end()) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    it = types_.emplace(name, Entry{std::move(info), cls, className}).first;
    return it->second.info.get();
  }
  if (it->second.cls == cls) return it->second.info.get();
  refused_.push_back(name + ": " + className + " (taken by " + it->second.className + ")");
  Log::Error("[REFLECT] Two classes register the name \"{0}\": {1} is refused, {2} keeps it. Rename one of them.",
             name, className, it->second.className);
  return nullptr;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second.info.get();
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> out;
  for (auto& [n, e] : types_) out.push_back(e.info.get());
  return out;
}

const TypeInfo* FieldType::record() const { return TypeRegistry::Get().Find(refType); }

const TypeInfo* TypeInfo::Base() const {
  // Looked up on demand because a derived class may register before its base. A miss is not
  // remembered, so the next call tries again. The name comparison stops a type from being its own
  // base, which would make the chain walks endless.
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

// The walk starts at the type itself, so a field redeclared in a derived class hides the base's
// field of that name.
const FieldInfo* TypeInfo::FindField(const std::string& n) const {
  for (const TypeInfo* t = this; t; t = t->Base())
    for (auto& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const StaticMethodInfo* TypeInfo::FindStaticMethod(const std::string& n) const {
  for (auto& m : staticMethods)
    if (m.name == n) return &m;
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
  // The accessor casts its void* straight to the declaring class, so the Object* must be converted
  // first; an object of another class gives null here.
  void* self = f.owner->fromObject(o);
  return self ? f.address(self) : nullptr;
}

void InvokeMethod(const MethodInfo& m, Object* o, int value) {
  if (!o || !m.owner || !m.owner->fromObject) return;
  if (void* self = m.owner->fromObject(o)) m.invoke(self, value);
}

// The engine's own bases, so every registered class finds its chain (the object model declares Component,
// Behaviour and Transform beside their definitions, in platform/scene/GameObject.cpp).
namespace {
template <class T>
TypeInfo& Base(TypeRegistry& r, const char* name) {
  return *r.Declare(name, std::type_index(typeid(T)), name);
}

struct EngineBases {
  EngineBases() {
    auto& r = TypeRegistry::Get();
    TypeInfo& obj = Base<Object>(r, "Object");
    obj.fromObject = [](Object* o) -> void* { return o; };
    TypeInfo& asset = Base<Asset>(r, "Asset");
    asset.baseName = "Object";
    asset.isAsset = true;
    asset.fromObject = [](Object* o) -> void* { return dynamic_cast<Asset*>(o); };
  }
};
EngineBases gEngineBases;
}  // namespace
