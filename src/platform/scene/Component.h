#pragma once
// Components live on one game object and die with it. Behaviour adds the enabled flag and the engine's
// callbacks; colliders, renderers and game scripts are behaviours.
#include <climits>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Object.h"

class GameObject;
class Transform;
class Collider;
struct Collision;
class Routine;
class RoutineHandle;

class Component : public Object {
 public:
  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& t) const;
  static const char* StaticTypeName() { return "Component"; }

  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponents() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent(bool includeInactive = false) const;

  // A small number for the most derived class, the same for every component of that class; the look-ups
  // by type key their cast cache with it.
  uint32_t classSlot() const {
    if (!classSlot_) classSlot_ = ClassSlotOf(typeid(*this));
    return classSlot_;
  }

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class Scene;
  static uint32_t ClassSlotOf(const std::type_info& type);
  GameObject* gameObject_ = nullptr;
  mutable uint32_t classSlot_ = 0;
};

// Look-ups by type ask each component "are you a T?". A dynamic_cast answers by walking the class's
// bases and comparing type names; the answer (and the pointer adjustment) only depends on the most
// derived class, so it is worked out once per class and T and then read from a table.
namespace scene_detail {
inline constexpr int32_t kCastUnknown = INT32_MIN;
inline constexpr int32_t kCastNone = INT32_MIN + 1;
template <class T>
std::vector<int32_t>& CastTable() {
  static std::vector<int32_t> table;
  return table;
}
template <class T>
T* ComponentCast(Component* c) {
  if constexpr (std::is_same_v<T, Component>) {
    return c;
  } else {
    const uint32_t slot = c->classSlot();
    std::vector<int32_t>& table = CastTable<T>();
    if (slot >= table.size()) table.resize(slot + 16, kCastUnknown);
    int32_t offset = table[slot];
    if (offset == kCastUnknown) {
      T* t = dynamic_cast<T*>(c);
      offset = t ? static_cast<int32_t>(reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c)) : kCastNone;
      table[slot] = offset;
    }
    return offset == kCastNone ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
  }
}
}  // namespace scene_detail

class Behaviour : public Component {
 public:
  static const char* StaticTypeName() { return "Behaviour"; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  // Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Engine callbacks; all optional.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(Collision&) {}
  virtual void OnCollisionExit(Collision&) {}
  virtual void OnApplicationFocus(bool) {}
  virtual void OnApplicationPause(bool) {}

  // Routines hosted by this behaviour (defined with the routine scheduler).
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(const RoutineHandle& handle);
  void StopAllCoroutines();

  bool hasAwoken() const { return awoken_; }
  bool hasStarted() const { return started_; }

  // Which per-frame callbacks a class overrides, so the frame skips the empty ones. An override the
  // check cannot see (not public) counts as present.
  enum : uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kAllCallbacks = 7 };
  template <class T>
  static constexpr uint8_t CallbackMaskOf() {
    uint8_t m = 0;
    if constexpr (requires { &T::FixedUpdate; }) {
      if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) m |= kFixedUpdate;
    } else {
      m |= kFixedUpdate;
    }
    if constexpr (requires { &T::Update; }) {
      if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) m |= kUpdate;
    } else {
      m |= kUpdate;
    }
    if constexpr (requires { &T::LateUpdate; }) {
      if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) m |= kLateUpdate;
    } else {
      m |= kLateUpdate;
    }
    return m;
  }

 private:
  friend class Scene;
  friend class GameObject;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableDelivered_ = false;  // OnEnable sent and no OnDisable since
  bool startQueued_ = false;
  bool destroyNotified_ = false;  // OnDestroy sent
  uint8_t callbacks_ = kAllCallbacks;
  int listIndex_[4] = {-1, -1, -1, -1};  // slots in the scene's lists (all, fixed, update, late)
};
