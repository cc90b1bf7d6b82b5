#pragma once
// Copies of templates and of live objects. One mechanism for both: the source is written in the scene-file
// form (a template file as it stands; a live object through the registry: names, tags, layers, active
// flags, local poses, every registered field of every component, children) and built again with
// SceneBuilder. References inside the copied tree point into the copy; references outside keep their target.
//
// The copy's root is named like the source with "(Clone)" appended, as the engine names copies; code that
// wants another name renames it. Awake (and OnEnable) of the copy run inside Instantiate, after all of its
// fields are set; Start follows on the next frame.
//
// Placement: without a position the copy keeps the source's local pose under `parent`; a live object copied
// without parent and position keeps its world pose. With a position and rotation, those are the copy's
// world pose. Components of unregistered types cannot be copied (a warning once per type).
#include <type_traits>

#include "platform/object/Asset.h"
#include "platform/scene/Scene.h"

GameObject* Instantiate(const TemplateRef& source, Transform* parent = nullptr);
GameObject* Instantiate(const TemplateRef& source, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(GameObject* original, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);

// Copies the component's object; returns the copy's component that matches `original`.
Component* InstantiateComponent(Component* original, Transform* parent = nullptr);
Component* InstantiateComponent(Component* original, const Vec3& position, const Quat& rotation,
                                Transform* parent = nullptr);

template <class T>
  requires std::is_base_of_v<Component, T>
T* Instantiate(T* original, Transform* parent = nullptr) {
  return dynamic_cast<T*>(InstantiateComponent(original, parent));
}
template <class T>
  requires std::is_base_of_v<Component, T>
T* Instantiate(T* original, const Vec3& position, const Quat& rotation, Transform* parent = nullptr) {
  return dynamic_cast<T*>(InstantiateComponent(original, position, rotation, parent));
}

// Copies every registered field of `from` onto `to` (the same registered type); references keep their
// targets. False, and nothing copied, when the types differ or are not registered.
bool CopyComponentValues(const Component& from, Component& to);
