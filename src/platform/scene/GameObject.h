#pragma once
// A node of the scene: name, tag, layer, active flag, a transform and an ordered list of components.
// A game object owns its children; the scene owns the roots.
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

class Scene;

class GameObject : public Object {
 public:
  static const char* StaticTypeName() { return "GameObject"; }
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform* transform() const { return transform_; }
  Scene* scene() const { return scene_; }
  bool CompareTag(const std::string& t) const { return tag == t; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // Components, in the order they were added (the transform first).
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T, class... A>
  T* AddComponent(A&&... a) {
    auto c = std::unique_ptr<T>(new T(std::forward<A>(a)...));
    T* raw = c.get();
    if constexpr (std::is_base_of_v<Behaviour, T>) SetCallbackMask(raw, Behaviour::CallbackMaskOf<T>());
    AttachComponent(std::move(c));
    return raw;
  }
  // Adds an already built component (reflection factories use this).
  Component* AttachComponent(std::unique_ptr<Component> c);
  // Swaps the plain transform for a subclass (a RectTransform), keeping pose and hierarchy.
  template <class T>
  T* ReplaceTransform() {
    if (auto* t = dynamic_cast<T*>(transform_)) return t;
    auto t = std::unique_ptr<T>(new T());
    T* raw = t.get();
    InstallTransform(std::move(t));
    return raw;
  }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = scene_detail::ComponentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = scene_detail::ComponentCast<T>(c.get())) out.push_back(t);
    return out;
  }
  // Self first, then descendants depth first in sibling order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if ((!includeInactive && !activeInHierarchy_) || dead_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // Self first, then ancestors.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const GameObject* g = this; g; g = g->parent_)
      if (includeInactive || g->activeInHierarchy_)
        if (T* t = g->GetComponent<T>()) return t;
    return nullptr;
  }

  // Hierarchy (see Transform for the usual view)
  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  // "A/B/C" below this object; null when missing.
  GameObject* FindChild(const std::string& path) const;
  // Path from the scene root, names joined by "/".
  std::string path() const;
  // Destroyed by the frame's end pass and about to be freed: walks of the tree that meet it skip it.
  bool isDead() const { return dead_; }

 private:
  friend class Scene;
  friend class Transform;
  GameObject(Scene* scene, std::string name);
  void InstallTransform(std::unique_ptr<Transform> t);
  static void SetCallbackMask(Behaviour* b, uint8_t mask) { b->callbacks_ = mask; }
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if ((!includeInactive && !activeInHierarchy_) || dead_) return;
    for (auto& c : components_)
      if (auto* t = scene_detail::ComponentCast<T>(c.get())) out.push_back(t);
    for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
  }

  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Transform* transform_ = nullptr;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set when the object joins the live tree
  bool destroying_ = false;
  // Destroyed in the end-of-frame pass: every callback delivered, its handles null, it leaves its parent's
  // children when the pass compacts them (Scene::ProcessDestroys); skipped by every walk of the tree till then.
  bool dead_ = false;
  int deadChildren_ = 0;  // how many of children_ are dead
  bool persistent_ = false;  // a root kept by scene loads
  bool detachedRoot_ = false;  // held in the scene's detached list (built, not attached yet)
};

// Component look-ups forward to the game object.
template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const { return gameObject_->GetComponents<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return gameObject_->GetComponentInChildren<T>(inc); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const { return gameObject_->GetComponentsInChildren<T>(inc); }
template <class T> T* Component::GetComponentInParent(bool inc) const { return gameObject_->GetComponentInParent<T>(inc); }
