#include "platform/physics/Rigidbody.h"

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
