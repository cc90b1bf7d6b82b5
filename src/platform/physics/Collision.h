#pragma once
// What OnCollisionEnter/Exit receive: the other side of the contact. Valid during the callback only.
#include "platform/math/Math.h"

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct Collision {
  Collider* collider = nullptr;      // the other side's collider
  Rigidbody* rigidbody = nullptr;    // the body that collider moves with, or null (static)
  GameObject* gameObject = nullptr;  // that body's object, or the collider's object when static
  Transform* transform = nullptr;    // transform of gameObject
  Vec3 point{};                      // contact point on the ground; height midway between the two objects
  Vec3 relativeVelocity{};           // other side's velocity minus this side's, at first contact (y = 0)
};
