/*
 * Turns requests on a body into state that the physics step picks up later. The move methods only
 * store a target and raise a flag, while the setters write the transform at once and raise
 * teleport_. Enabling and disabling puts the body into and takes it out of its scene's
 * PhysicsWorld.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/log/Log.h"
#include "platform/physics/GroundPlane.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

REGISTER_TYPE(Rigidbody) {
  t.Field("isKinematic", &Rigidbody::isKinematic);
  t.Field("velocity", &Rigidbody::velocity);
  t.Field("angularVelocity", &Rigidbody::angularVelocity);
  t.Field("mass", &Rigidbody::mass);
  t.Field("drag", &Rigidbody::drag);
  t.Field("angularDrag", &Rigidbody::angularDrag);
  t.Field("constraints", &Rigidbody::constraints);
}

void Rigidbody::MovePosition(const Vec3& target) {
  hasMoveTarget_ = true;
  // A later call before the target is consumed overwrites it, so the last one wins.
  moveTarget_ = target;
}

void Rigidbody::MoveRotation(const Quat& target) {
  hasRotationTarget_ = true;
  rotationTarget_ = target.normalized();
}

Vec3 Rigidbody::position() const { return transform()->position(); }

Quat Rigidbody::rotation() const { return transform()->rotation(); }

void Rigidbody::setPosition(const Vec3& p) {
  transform()->setPosition(p);
  teleport_ = true;
}

void Rigidbody::setRotation(const Quat& q) {
  transform()->setRotation(q);
  teleport_ = true;
}

void Rigidbody::OnEnable() {
  if (Scene* s = gameObject()->scene()) s->system<PhysicsWorld>().AddBody(this);
}

void Rigidbody::OnDisable() {
  if (Scene* s = gameObject()->scene())
    if (auto* w = s->findSystem<PhysicsWorld>()) w->RemoveBody(this);
}

void Rigidbody::CheckValues() {
  int bit = 0;
  auto fix = [&](bool bad, const char* field, const char* fallback, auto& value, auto def) {
    // The bit is taken before the early return, so each field keeps its own whether or not the
    // earlier ones were bad: velocity 1, angularVelocity 2, mass 4, drag 8, angularDrag 16.
    int mask = 1 << bit++;
    if (!bad) return;
    if (!(warnedValues_ & mask))
      Log::Warning("Rigidbody on {0}: {1} is not a finite number; {2} is used", gameObject()->path(), field, fallback);
    // The bit silences only later warnings; the value is still replaced on every call.
    warnedValues_ |= mask;
    value = def;
  };
  using GroundPlane::Finite;
  fix(!Finite(velocity), "velocity", "(0, 0, 0)", velocity, Vec3::zero());
  fix(!Finite(angularVelocity), "angularVelocity", "(0, 0, 0)", angularVelocity, Vec3::zero());
  fix(!std::isfinite(mass), "mass", "1", mass, 1.0f);
  fix(!std::isfinite(drag), "drag", "0", drag, 0.0f);
  fix(!std::isfinite(angularDrag), "angularDrag", "0.05", angularDrag, 0.05f);
}
