/*
 * Wraps object creation and renaming so that one installable hook hears of each object, and adds
 * helpers for bounds, children and flat distance. The VelmorInstantiate and SetName overloads all
 * end in InstantiatedObject, which calls the hook and returns its argument, so calls can be
 * chained.
 */
#include "core/SceneUtility.h"

#include "platform/mesh/Renderer.h"

namespace Velmor::Engines::Dravik::Base {

namespace {
InstantiatedHook gInstantiatedHook = nullptr;
}  // namespace

// There is one hook at a time: a new one replaces the last, and null turns the calls off.
void SetInstantiatedHook(InstantiatedHook hook) { gInstantiatedHook = hook; }
InstantiatedHook GetInstantiatedHook() { return gInstantiatedHook; }

GameObject* InstantiatedObject(GameObject* obj) {
  // A failed instantiation arrives here as null and is passed on without calling the hook.
  if (obj && gInstantiatedHook) gInstantiatedHook(obj);
  return obj;
}

Component* InstantiatedObject(Component* c) {
  if (c) InstantiatedObject(c->gameObject());
  return c;
}

GameObject* VelmorInstantiate(const TemplateRef& source, Transform* parent) {
  return InstantiatedObject(Instantiate(source, parent));
}
GameObject* VelmorInstantiate(const TemplateRef& source, const Vec3& position, const Quat& rotation) {
  return InstantiatedObject(Instantiate(source, position, rotation, nullptr));
}
GameObject* VelmorInstantiate(const TemplateRef& source, const Vec3& position, const Quat& rotation, Transform* parent) {
  return InstantiatedObject(Instantiate(source, position, rotation, parent));
}
GameObject* VelmorInstantiate(GameObject* source, Transform* parent) {
  return InstantiatedObject(Instantiate(source, parent));
}
GameObject* VelmorInstantiate(GameObject* source, const Vec3& position, const Quat& rotation) {
  return InstantiatedObject(Instantiate(source, position, rotation, nullptr));
}
GameObject* VelmorInstantiate(GameObject* source, const Vec3& position, const Quat& rotation, Transform* parent) {
  return InstantiatedObject(Instantiate(source, position, rotation, parent));
}

void SetName(GameObject* obj, const std::string& name) {
  if (!obj) return;
  obj->name = name;
  // The hook runs again after a rename, so an object created by VelmorInstantiate and then named
  // reaches it twice.
  InstantiatedObject(obj);
}

void SetName(Component* c, const std::string& name) {
  if (c) SetName(c->gameObject(), name);
}

Bounds TransformExtensions::GetLocalBoundsForObject(Transform* t) {
  // The box starts as a point at the origin of `t` and only grows, so the result contains that
  // origin even when the renderers lie away from it.
  Bounds box(Vec3{}, Vec3{});
  if (!t) return box;
  Mat4 toLocal = t->worldToLocalMatrix();
  for (Renderer* r : t->gameObject()->GetComponentsInChildren<Renderer>(true)) {
    Bounds own = r->localBounds();
    const Mat4& toWorld = r->transform()->localToWorldMatrix();
    // Corners go from the renderer's space to the world and then into the space of `t`.
    box.Encapsulate(toLocal.MultiplyPoint(toWorld.MultiplyPoint(own.center - own.extents)));
    box.Encapsulate(toLocal.MultiplyPoint(toWorld.MultiplyPoint(own.center + own.extents)));
  }
  return box;
}

void TransformExtensions::DestroyAllChildren(Transform* t) {
  if (!t) return;
  std::vector<Transform*> children;
  // The children are collected first, because detaching them changes the count and indices this
  // loop relies on.
  for (int i = 0; i < t->childCount(); ++i) children.push_back(t->GetChild(i));
  for (Transform* c : children) Destroy(c->gameObject());
  // Detaching leaves `t` without these children on return, whenever the destruction itself takes
  // effect.
  for (Transform* c : children) c->SetParent(nullptr, true);
}

}  // namespace Velmor::Engines::Dravik::Base

// Height is ignored: (3, 10, 0) and (0, 0, 4) are 5 apart.
float VectorExtensions::DistanceXZ(const Vec3& source, const Vec3& target) {
  float dx = source.x - target.x, dz = source.z - target.z;
  return std::sqrt(dx * dx + dz * dz);
}
