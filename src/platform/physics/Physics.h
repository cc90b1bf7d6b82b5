#pragma once
// Queries against the current scene's physics world, on the ground plane (see GroundPlane.h).
//
// Rays use their XZ projection: a hit's distance is measured along the 3D ray and its point lies on it.
// A ray that starts inside a shape does not hit that shape. A ray with no XZ part (straight up or down)
// hits the colliders whose footprint contains the origin, at the height where the ray meets their bounds
// (distance 0 when the origin is within their height).
// Triggers are included in every query.
#include <vector>

#include "platform/math/Math.h"

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  GameObject* gameObject = nullptr;  // the collider's object
  Transform* transform = nullptr;
  Vec3 point{};
  Vec3 normal{};  // on the ground (y = 0); zero for vertical rays
  float distance = 0;
};

class Physics {
 public:
  // Every hit within `length`, nearest first, one per collider.
  static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                            float length = Mathf::Infinity);
  // The nearest hit, if any.
  static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float length = Mathf::Infinity);
  static bool Raycast(const Vec3& origin, const Vec3& direction, float length = Mathf::Infinity);
  // Colliders whose footprint overlaps the circle of `radius` around `center` (height ignored).
  static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius);
  // Moves bodies and shapes to their transforms now (queries do this themselves).
  static void SyncTransforms();

  // A dynamic body whose transform code moved by at most this far since the last step is swept there
  // (walls stop it); a longer move is a teleport.
  static float sweptMoveLimit;
};
