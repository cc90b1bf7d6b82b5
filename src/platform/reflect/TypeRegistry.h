#pragma once
// One registry of the game's classes: name, base, the configurable marker, public fields by name with
// their kinds, and public methods taking one int. It serves scene and template loading, copying live
// objects, configured field overrides, method calls by name and component copies.
//
// Registration sits next to the class:
//   class Pump : public Behaviour {
//     REFLECT(Pump, Behaviour)
//    public:
//     float speed = 1;
//     void SetLevel(int);
//   };
//   // Pump.cpp
//   REGISTER_TYPE(Pump) {
//     t.Field("speed", &Pump::speed);
//     t.Method("SetLevel", &Pump::SetLevel);
//   }
// Records (plain structs saved or listed in fields) use REGISTER_RECORD(Type) with the same body. A class's
// static entry point that scenarios call by name takes one float: t.StaticMethod("reload", &ReloadAfter).
//
// Names are class names without their namespace, so they must be unique across the game: a second class
// registering a name already taken (Alpha::Pump after Beta::Pump) is refused with an error naming both
// classes. The refused class has no type (GetType() is null): scene files cannot build it and nothing
// writes through the other class's fields. Refused() lists them; a content test keeps the list empty.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Asset.h"
#include "platform/object/Object.h"

// The object model sits above the registry (platform/scene): registered components are added to their object
// through templates that the registering file instantiates, where the object model is complete.
class AnimationCurve;
class Component;
class GameObject;
class Transform;

enum class FieldKind {
  Int,
  Float,
  Bool,
  String,
  Vec2,
  Vec3,
  Quat,  // written as Euler degrees [x, y, z]
  Color,
  Enum,
  Curve,
  ObjectRef,     // Ref<GameObject>
  ComponentRef,  // Ref<T>, T a component
  TemplateRef,
  AssetRef,  // T*, T an Asset (product definitions)
  Sprite,
  List,    // std::vector<element>
  Record,  // a registered struct, nested by value
};

struct TypeInfo;

struct FieldType {
  FieldKind kind = FieldKind::Int;
  std::string refType;               // ComponentRef/AssetRef/Record/Enum: the registered or enum type name
  const FieldType* element = nullptr;  // List
  // List operations on the std::vector behind the field.
  size_t (*listSize)(const void*) = nullptr;
  void (*listResize)(void*, size_t) = nullptr;
  void* (*listAt)(void*, size_t) = nullptr;
  // Enums: value names in order of their integer values (may be empty: then written as ints).
  std::vector<std::string> enumNames;
  int enumSize = 4;  // bytes of the enum's underlying type
  // ObjectRef/ComponentRef/AssetRef: the target behind the field, and setting it; setTarget refuses
  // (returns false, field unchanged) a target that is not of the field's type. Null clears.
  Object* (*getTarget)(const void*) = nullptr;
  bool (*setTarget)(void*, Object*) = nullptr;
  const TypeInfo* record() const;
};

struct FieldInfo {
  std::string name;
  const TypeInfo* owner = nullptr;  // the class that declared it
  const FieldType* type = nullptr;
  std::function<void*(void*)> address;  // instance (as registered type pointer) -> field
};

struct MethodInfo {
  std::string name;
  const TypeInfo* owner = nullptr;
  std::function<void(void*, int)> invoke;
  bool takesInt = true;
};

// A class's static operation taking one float (a scene transition's reload delay), for scenarios and tools.
struct StaticMethodInfo {
  std::string name;
  std::function<void(float)> invoke;
};

struct TypeInfo {
  std::string name;
  std::string baseName;
  mutable const TypeInfo* base = nullptr;  // resolved lazily
  bool configurable = false;       // the configurable marker on this class itself
  bool isComponent = false;
  bool isAsset = false;
  std::vector<FieldInfo> fields;  // own fields only
  std::vector<MethodInfo> methods;
  std::vector<StaticMethodInfo> staticMethods;  // own only
  // Construction
  std::function<Component*(GameObject&)> addTo;          // components
  std::function<std::unique_ptr<Asset>()> createAsset;  // assets
  // From an Object* (or record void*) to the pointer the field accessors expect.
  std::function<void*(Object*)> fromObject;

  const TypeInfo* Base() const;
  bool IsA(const std::string& typeName) const;
  // Own fields and inherited ones, base first.
  std::vector<const FieldInfo*> AllFields() const;
  const FieldInfo* FindField(const std::string& name) const;  // self, then bases
  const MethodInfo* FindMethod(const std::string& name) const;
  const StaticMethodInfo* FindStaticMethod(const std::string& name) const;
};

class TypeRegistry {
 public:
  TypeRegistry() = default;
  TypeRegistry(const TypeRegistry&) = delete;
  TypeRegistry& operator=(const TypeRegistry&) = delete;
  static TypeRegistry& Get();

  // The entry for `name`, owned by the class `cls` (`className` for messages). Declaring the same class
  // again returns its entry; another class under a taken name is refused: null, and an error logged.
  TypeInfo* Declare(const std::string& name, std::type_index cls, const std::string& className);
  const TypeInfo* Find(const std::string& name) const;
  std::vector<const TypeInfo*> All() const;
  // "Name: Second::Class (taken by First::Class)" for every refused registration.
  const std::vector<std::string>& Refused() const { return refused_; }

 private:
  struct Entry {
    std::unique_ptr<TypeInfo> info;
    std::type_index cls;
    std::string className;
  };
  std::map<std::string, Entry> types_;
  std::vector<std::string> refused_;
};

// The readable name of a C++ type ("Velmor::Engines::Dravik::Base::Player").
std::string ReadableTypeName(const std::type_info& t);

// The registered type of an object (most derived), or null.
const TypeInfo* TypeOfObject(const Object* o);
// Address of a field (own or inherited) on an object.
void* FieldAddress(const FieldInfo& f, Object* o);
// Calls a registered int method (own or inherited) on an object.
void InvokeMethod(const MethodInfo& m, Object* o, int value);

// --- field type deduction ------------------------------------------------------------------------------

template <class E>
struct EnumNames {
  // Specialise with `static std::vector<std::string> names() { return {...}; }` to write enums by name.
  static std::vector<std::string> names() { return {}; }
};

template <class T, class = void>
struct FieldTypeOf;

namespace reflect_detail {
template <class T>
const FieldType* Make(FieldKind k, std::string refType = "") {
  static FieldType ft = [&] {
    FieldType f;
    f.kind = k;
    f.refType = refType;
    return f;
  }();
  return &ft;
}
template <class T, class = void>
struct HasStaticTypeName : std::false_type {};
template <class T>
struct HasStaticTypeName<T, std::void_t<decltype(T::StaticTypeName())>> : std::true_type {};
}  // namespace reflect_detail

template <> struct FieldTypeOf<int> { static const FieldType* get() { return reflect_detail::Make<int>(FieldKind::Int); } };
template <> struct FieldTypeOf<float> { static const FieldType* get() { return reflect_detail::Make<float>(FieldKind::Float); } };
template <> struct FieldTypeOf<bool> { static const FieldType* get() { return reflect_detail::Make<bool>(FieldKind::Bool); } };
template <> struct FieldTypeOf<std::string> { static const FieldType* get() { return reflect_detail::Make<std::string>(FieldKind::String); } };
template <> struct FieldTypeOf<Vec2> { static const FieldType* get() { return reflect_detail::Make<Vec2>(FieldKind::Vec2); } };
template <> struct FieldTypeOf<Vec3> { static const FieldType* get() { return reflect_detail::Make<Vec3>(FieldKind::Vec3); } };
template <> struct FieldTypeOf<Quat> { static const FieldType* get() { return reflect_detail::Make<Quat>(FieldKind::Quat); } };
template <> struct FieldTypeOf<Color> { static const FieldType* get() { return reflect_detail::Make<Color>(FieldKind::Color); } };
template <> struct FieldTypeOf<TemplateRef> { static const FieldType* get() { return reflect_detail::Make<TemplateRef>(FieldKind::TemplateRef); } };
template <> struct FieldTypeOf<Sprite> { static const FieldType* get() { return reflect_detail::Make<Sprite>(FieldKind::Sprite); } };
template <> struct FieldTypeOf<AnimationCurve> { static const FieldType* get() { return reflect_detail::Make<AnimationCurve>(FieldKind::Curve); } };

template <class E>
struct FieldTypeOf<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const FieldType* get() {
    static FieldType ft = [] {
      FieldType f;
      f.kind = FieldKind::Enum;
      f.enumNames = EnumNames<E>::names();
      f.enumSize = sizeof(E);
      return f;
    }();
    return &ft;
  }
};

namespace reflect_detail {
// Reference fields: a Ref<T> handle or a plain T* (assets), with type-checked access through Object*.
template <class F, class T>
const FieldType* MakeRef(FieldKind k, std::string refType) {
  static FieldType ft = [&] {
    FieldType f;
    f.kind = k;
    f.refType = refType;
    f.getTarget = [](const void* v) -> Object* {
      if constexpr (std::is_pointer_v<F>)
        return *static_cast<const F*>(v);
      else
        return static_cast<const F*>(v)->get();
    };
    f.setTarget = [](void* v, Object* o) -> bool {
      T* t = dynamic_cast<T*>(o);
      if (o && !t) return false;
      *static_cast<F*>(v) = t;
      return true;
    };
    return f;
  }();
  return &ft;
}
}  // namespace reflect_detail

// Ref<GameObject>, or Ref<T> to a component type.
template <class T>
struct FieldTypeOf<Ref<T>> {
  static const FieldType* get() {
    if constexpr (std::is_same_v<T, GameObject>)
      return reflect_detail::MakeRef<Ref<T>, T>(FieldKind::ObjectRef, "");
    else
      return reflect_detail::MakeRef<Ref<T>, T>(FieldKind::ComponentRef, T::StaticTypeName());
  }
};

// T* to an asset type.
template <class T>
struct FieldTypeOf<T*, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
  static const FieldType* get() { return reflect_detail::MakeRef<T*, T>(FieldKind::AssetRef, T::StaticTypeName()); }
};

template <class T>
struct FieldTypeOf<std::vector<T>> {
  static const FieldType* get() {
    static FieldType ft = [] {
      FieldType f;
      f.kind = FieldKind::List;
      f.element = FieldTypeOf<T>::get();
      f.listSize = [](const void* v) { return static_cast<const std::vector<T>*>(v)->size(); };
      f.listResize = [](void* v, size_t n) { static_cast<std::vector<T>*>(v)->resize(n); };
      f.listAt = [](void* v, size_t i) -> void* { return &(*static_cast<std::vector<T>*>(v))[i]; };
      return f;
    }();
    return &ft;
  }
};

// Registered records (plain structs carrying REFLECT_RECORD, which gives them StaticTypeName()).
template <class T>
struct FieldTypeOf<T, std::enable_if_t<std::is_class_v<T> && reflect_detail::HasStaticTypeName<T>::value &&
                                       !std::is_base_of_v<Object, T>>> {
  static const FieldType* get() { return reflect_detail::Make<T>(FieldKind::Record, T::StaticTypeName()); }
};

// --- the builder used inside REGISTER_TYPE ---------------------------------------------------------------

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}
  template <class M>
  TypeBuilder& Field(const std::string& name, M T::*member) {
    FieldInfo f;
    f.name = name;
    f.type = FieldTypeOf<std::remove_cv_t<M>>::get();
    f.owner = &info_;
    f.address = [member](void* self) -> void* { return &(static_cast<T*>(self)->*member); };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  template <class R>
  TypeBuilder& Method(const std::string& name, R (T::*m)(int)) {
    info_.methods.push_back({name, &info_, [m](void* self, int v) { (static_cast<T*>(self)->*m)(v); }, true});
    return *this;
  }
  // Methods without arguments (animation events); called with the int ignored.
  template <class R>
  TypeBuilder& Method(const std::string& name, R (T::*m)()) {
    info_.methods.push_back({name, &info_, [m](void* self, int) { (static_cast<T*>(self)->*m)(); }, false});
    return *this;
  }
  TypeBuilder& StaticMethod(const std::string& name, void (*f)(float)) {
    info_.staticMethods.push_back({name, f});
    return *this;
  }
  TypeBuilder& Configurable() {
    info_.configurable = true;
    return *this;
  }
  TypeInfo& info() { return info_; }

 private:
  TypeInfo& info_;
};

namespace reflect_detail {
// The registry entry of one C++ class (null until registered, and for a refused class).
template <class T>
struct TypeSlot {
  static inline const TypeInfo* info = nullptr;
};

template <class T>
TypeInfo& DeclareType(const char* name, const char* baseName) {
  TypeInfo* declared = TypeRegistry::Get().Declare(name, std::type_index(typeid(T)), ReadableTypeName(typeid(T)));
  // A refused class is built into an entry nobody finds, so its registration body runs harmlessly.
  static TypeInfo refused;
  TypeInfo& info = declared ? *declared : refused;
  TypeSlot<T>::info = declared;
  info.baseName = baseName ? baseName : "";
  if constexpr (std::is_base_of_v<Object, T>) {
    info.fromObject = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
  }
  if constexpr (std::is_base_of_v<Component, T>) {
    info.isComponent = true;
    // A transform subclass (RectTransform) is not added beside the transform: it replaces it.
    // The object is taken as `auto&`, so its members are looked up where T registers, not here.
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T> && std::is_base_of_v<Transform, T>)
      info.addTo = [](auto& go) -> Component* { return go.template ReplaceTransform<T>(); };
    else if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      info.addTo = [](auto& go) -> Component* { return go.template AddComponent<T>(); };
  }
  if constexpr (std::is_base_of_v<Asset, T>) {
    info.isAsset = true;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      info.createAsset = []() -> std::unique_ptr<Asset> { return std::make_unique<T>(); };
  }
  return info;
}
struct Registrar {
  explicit Registrar(void (*f)()) { f(); }
};
}  // namespace reflect_detail

// Inside a class body: names the class and its base for the registry.
#define REFLECT(Type, BaseType)                                                          \
 public:                                                                                 \
  using ReflectBase = BaseType;                                                          \
  static const char* StaticTypeName() { return #Type; }                                  \
  const TypeInfo* GetType() const override { return reflect_detail::TypeSlot<Type>::info; } \
                                                                                         \
 private:

// Inside a plain struct: names it as a record.
#define REFLECT_RECORD(Type) \
  static const char* StaticTypeName() { return #Type; }

#define REFLECT_CAT2(a, b) a##b
#define REFLECT_CAT(a, b) REFLECT_CAT2(a, b)

// In the class's .cpp: registers the type and runs the body with `t` a TypeBuilder<Type>.
#define REGISTER_TYPE(Type)                                                                      \
  static void REFLECT_CAT(ReflectBody_, Type)(TypeBuilder<Type> & t);                            \
  static void REFLECT_CAT(ReflectRegister_, Type)() {                                            \
    TypeBuilder<Type> b(reflect_detail::DeclareType<Type>(#Type, Type::ReflectBase::StaticTypeName())); \
    REFLECT_CAT(ReflectBody_, Type)(b);                                                          \
  }                                                                                              \
  static reflect_detail::Registrar REFLECT_CAT(ReflectRegistrar_, Type)(&REFLECT_CAT(ReflectRegister_, Type)); \
  static void REFLECT_CAT(ReflectBody_, Type)([[maybe_unused]] TypeBuilder<Type> & t)

#define REGISTER_RECORD(Type)                                                                    \
  static void REFLECT_CAT(ReflectBody_, Type)(TypeBuilder<Type> & t);                            \
  static void REFLECT_CAT(ReflectRegister_, Type)() {                                            \
    TypeBuilder<Type> b(reflect_detail::DeclareType<Type>(#Type, ""));                           \
    REFLECT_CAT(ReflectBody_, Type)(b);                                                          \
  }                                                                                              \
  static reflect_detail::Registrar REFLECT_CAT(ReflectRegistrar_, Type)(&REFLECT_CAT(ReflectRegister_, Type)); \
  static void REFLECT_CAT(ReflectBody_, Type)([[maybe_unused]] TypeBuilder<Type> & t)
