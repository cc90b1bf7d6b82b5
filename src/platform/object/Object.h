#pragma once
// Identity of engine objects (game objects, components, assets) and the weak handles that point at them.
// A handle reads as null once its target has been destroyed; raw pointers are never kept across frames.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

struct TypeInfo;

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t instanceId() const { return slot_; }
  uint32_t generation() const { return generation_; }
  // Counts up with every object made in the process, never reused: orders objects by creation where a stable
  // order is needed (slots and addresses are reused, so they give none).
  uint64_t creationSerial() const { return serial_; }
  // Destroy() was called; the object still exists until the end of the frame.
  bool isPendingDestroy() const { return pendingDestroy_; }
  // The reflection record of this object's most derived registered class (null for unregistered ones).
  virtual const TypeInfo* GetType() const { return nullptr; }
  static const char* StaticTypeName() { return "Object"; }

  // Used by Ref<T>: the live object in a slot, or null when the generation no longer matches.
  static Object* Resolve(uint32_t slot, uint32_t generation);

 protected:
  friend class Scene;
  friend class GameObject;
  bool pendingDestroy_ = false;
  // Every handle to the object reads null from now on, as once it is freed (the scene frees it a moment later).
  void Retire();

 private:
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
  uint64_t serial_ = 0;
  bool retired_ = false;
};

// Weak handle to an Object (or subclass). Compare with nullptr or test in a boolean context.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Assign(p); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) {
    Assign(static_cast<T*>(o.get()));
  }
  Ref& operator=(T* p) {
    Assign(p);
    return *this;
  }
  Ref& operator=(std::nullptr_t) {
    slot_ = 0;
    gen_ = 0;
    ptr_ = nullptr;
    return *this;
  }

  T* get() const {
    if (!ptr_) return nullptr;
    return Object::Resolve(slot_, gen_) ? ptr_ : nullptr;
  }
  // The target as an engine object, or null; needs no complete T (layers below the object model use it).
  Object* object() const { return ptr_ ? Object::Resolve(slot_, gen_) : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator!=(std::nullptr_t) const { return get() != nullptr; }
  template <class U>
  bool operator==(const Ref<U>& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  // A handle to the same target as another type (checked); null when the target is not a U.
  template <class U>
  Ref<U> as() const { return Ref<U>(dynamic_cast<U*>(get())); }

 private:
  void Assign(T* p) {
    ptr_ = p;
    if (p) {
      const Object* o = p;
      slot_ = o->instanceId();
      gen_ = o->generation();
    } else {
      slot_ = gen_ = 0;
    }
  }
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;
  T* ptr_ = nullptr;
};
