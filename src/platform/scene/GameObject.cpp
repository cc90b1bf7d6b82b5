/*
 * Sets up a scene node, keeps its list of components, and passes activity changes and new
 * components on to the scene. Slot 0 of the list holds the transform from construction on, and
 * replacing the transform reuses that slot. During static initialisation the code also declares
 * the three base component classes in the type registry.
 */
#include "platform/scene/GameObject.h"

#include <typeindex>
#include <unordered_map>

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

namespace {
// The only place a plain Transform is built.
class PlainTransform final : public Transform {};

// The object model's classes in the type registry, under "Object", so every registered component finds its
// chain.
template <class T>
void DeclareBase(const char* name, const char* baseName) {
  TypeInfo& t = *TypeRegistry::Get().Declare(name, std::type_index(typeid(T)), name);
  t.baseName = baseName;
  t.isComponent = true;
  t.fromObject = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
}
struct ObjectModelTypes {
  ObjectModelTypes() {
    DeclareBase<Component>("Component", "Object");
    DeclareBase<Behaviour>("Behaviour", "Component");
    DeclareBase<Transform>("Transform", "Component");
  }
};
ObjectModelTypes gObjectModelTypes;
}  // namespace

uint32_t Component::ClassSlotOf(const std::type_info& type) {
  static std::unordered_map<std::type_index, uint32_t> slots;
  // The size is read before the insert, so the first class gets 1 and the second 2; a known class
  // keeps its number. Zero is not handed out because classSlot() takes it to mean not yet looked
  // up.
  auto it = slots.emplace(std::type_index(type), static_cast<uint32_t>(slots.size() + 1)).first;
  return it->second;
}

GameObject::GameObject(Scene* scene, std::string n) : name(std::move(n)), scene_(scene) {
  auto t = std::make_unique<PlainTransform>();
  transform_ = t.get();
  t->gameObject_ = this;
  components_.push_back(std::move(t));
}

GameObject::~GameObject() {
  // Children first, then components in reverse order of addition.
  children_.clear();
  while (!components_.empty()) components_.pop_back();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (scene_) scene_->OnActiveChanged(this);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  if (scene_) scene_->OnComponentAttached(raw);
  return raw;
}

void GameObject::InstallTransform(std::unique_ptr<Transform> t) {
  t->gameObject_ = this;
  // The pose must be copied first: the assignment to slot 0 below frees the old transform.
  t->CopyPoseFrom(*transform_);
  transform_ = t.get();
  components_[0] = std::move(t);
  for (auto& ch : children_) ch->transform_->MarkDirty();
}

// An empty path or a trailing slash stays on the object reached, and ".." above a root gives null.
// Each step takes the first live child of that name without backtracking: if two siblings are
// named A and just the second has a child B, "A/B" finds nothing.
GameObject* GameObject::FindChild(const std::string& path) const {
  const GameObject* cur = this;
  size_t start = 0;
  while (cur && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == ".") {
      // "A//B" or "./A": stay
    } else if (part == "..") {
      cur = cur->parent_;
    } else {
      const GameObject* next = nullptr;
      for (auto& ch : cur->children_)
        if (ch->name == part && !ch->dead_) {
          next = ch.get();
          break;
        }
      cur = next;
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<GameObject*>(cur);
}

std::string GameObject::path() const {
  std::string p = name;
  for (const GameObject* g = parent_; g; g = g->parent_) p = g->name + "/" + p;
  return p;
}
