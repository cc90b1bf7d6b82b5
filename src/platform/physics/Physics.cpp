/*
 * Forwards the static physics queries to the current scene's PhysicsWorld, looked up on each call;
 * with no current scene, queries find nothing and a sync does nothing.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"

// Inclusive: at 2, a move of 1.5 in a 0.02 s step is swept at 75 units per second.
float Physics::sweptMoveLimit = 2.0f;

namespace {
PhysicsWorld* CurrentWorld() {
  Scene* s = Scene::current();
  return s ? &s->system<PhysicsWorld>() : nullptr;
}
}  // namespace

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float length) {
  PhysicsWorld* w = CurrentWorld();
  return w ? w->RaycastAll(origin, direction, length) : std::vector<RaycastHit>{};
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float length) {
  auto hits = RaycastAll(origin, direction, length);
  if (hits.empty()) return false;
  // The list is sorted by distance, so its front is nearest; a miss leaves hit untouched.
  hit = hits.front();
  return true;
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float length) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, length);
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius) {
  PhysicsWorld* w = CurrentWorld();
  return w ? w->OverlapSphere(center, radius) : std::vector<Collider*>{};
}

void Physics::SyncTransforms() {
  if (PhysicsWorld* w = CurrentWorld()) w->SyncTransforms();
}
