#pragma once
// Small scene operations shared across the game: creating objects so that the tuning table applies to them,
// naming, measuring, nearest-of, horizontal distance, random picks and shuffles. An agent's remaining path
// length (GetPathRemainingDistance) is a navigation query: platform/nav/NavQueries.h.
#include <limits>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/math/Math.h"
#include "platform/object/Asset.h"
#include "platform/random/Random.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Scene.h"

class NavMeshAgent;

namespace Velmor::Engines::Dravik::Base {

// What InstantiatedObject applies: the tuning table (framework/base's FieldsConfig) registers itself here while
// it is in the scene, since core may not include the framework. None registered: objects are left as they are.
using InstantiatedHook = void (*)(GameObject* root);
void SetInstantiatedHook(InstantiatedHook hook);
InstantiatedHook GetInstantiatedHook();

// Applies the tuning table to `obj` (a scene object) and returns it.
GameObject* InstantiatedObject(GameObject* obj);
Component* InstantiatedObject(Component* c);

GameObject* VelmorInstantiate(const TemplateRef& source, Transform* parent);
GameObject* VelmorInstantiate(const TemplateRef& source, const Vec3& position, const Quat& rotation);
GameObject* VelmorInstantiate(const TemplateRef& source, const Vec3& position, const Quat& rotation, Transform* parent);
GameObject* VelmorInstantiate(GameObject* source, Transform* parent);
GameObject* VelmorInstantiate(GameObject* source, const Vec3& position, const Quat& rotation);
GameObject* VelmorInstantiate(GameObject* source, const Vec3& position, const Quat& rotation, Transform* parent);

// A template whose root carries a T: the copy's T (null when the copy has none).
template <class T>
T* VelmorInstantiateAs(const TemplateRef& source, Transform* parent) {
  GameObject* g = VelmorInstantiate(source, parent);
  return g ? g->GetComponent<T>() : nullptr;
}
template <class T>
T* VelmorInstantiateAs(const TemplateRef& source, const Vec3& position, const Quat& rotation, Transform* parent = nullptr) {
  GameObject* g = parent ? VelmorInstantiate(source, position, rotation, parent) : VelmorInstantiate(source, position, rotation);
  return g ? g->GetComponent<T>() : nullptr;
}
// A live component used as the template: the copy's matching component.
template <class T>
  requires std::is_base_of_v<Component, T>
T* VelmorInstantiate(T* source, Transform* parent) {
  T* c = Instantiate(source, parent);
  if (c) InstantiatedObject(c->gameObject());
  return c;
}
template <class T>
  requires std::is_base_of_v<Component, T>
T* VelmorInstantiate(T* source, const Vec3& position, const Quat& rotation, Transform* parent = nullptr) {
  T* c = Instantiate(source, position, rotation, parent);
  if (c) InstantiatedObject(c->gameObject());
  return c;
}

template <class T>
T* VelmorAddComponent(GameObject* obj) {
  if (!obj) return nullptr;
  T* c = obj->AddComponent<T>();
  InstantiatedObject(obj);
  return c;
}

// Renames the object, then applies the tuning table (entries may match the new name).
void SetName(GameObject* obj, const std::string& name);
void SetName(Component* c, const std::string& name);

class TransformExtensions {
 public:
  // The box, in t's local space, around the two opposite corners of every mesh's own bounds at or below t;
  // starts as a zero box at t's origin.
  static Bounds GetLocalBoundsForObject(Transform* t);
  template <class T>
  static T* GetClosestObject(const std::vector<T*>& list, const Vec3& position) {
    T* best = nullptr;
    float bestD = std::numeric_limits<float>::infinity();
    for (T* c : list) {
      if (!c) continue;
      float d = Vec3::Distance(c->transform()->position(), position);
      if (d < bestD) {  // equal distances keep the earlier entry
        bestD = d;
        best = c;
      }
    }
    return best;
  }
  // Destroys every child's object and detaches them at once: t has no children right afterwards.
  static void DestroyAllChildren(Transform* t);
};

class ListExtensions {
 public:
  // An entry picked uniformly; an empty list gives a default value (and a warning) rather than a read past it.
  template <class T>
  static T GetRandom(const std::vector<T>& list) {
    if (list.empty()) {
      Log::Warning("GetRandom: the list is empty");
      return T{};
    }
    return list[static_cast<size_t>(Random::Range(0, static_cast<int>(list.size())))];
  }
  // Fisher-Yates on the engine's random source, so a seeded run shuffles the same way everywhere.
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    for (size_t n = list.size(); n >= 2; --n) {
      size_t k = static_cast<size_t>(Random::Range(0, static_cast<int>(n)));
      std::swap(list[k], list[n - 1]);
    }
  }
};

}  // namespace Velmor::Engines::Dravik::Base

class VectorExtensions {
 public:
  // Distance in the horizontal plane: height is ignored.
  static float DistanceXZ(const Vec3& source, const Vec3& target);
};
