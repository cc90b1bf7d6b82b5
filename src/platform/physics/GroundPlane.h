#pragma once
// The mapping between the 3D world and Box2D's plane. Collisions happen on the ground: world (x, z) is
// Box2D (x, y) and height is ignored. A yaw of a degrees turns +Z towards +X (left-handed frame), which in
// Box2D's counter-clockwise plane is an angle of -a: so an object's local +X and +Z keep their directions.
#include <box2d/b2_math.h>

#include <cmath>

#include "platform/math/Math.h"

namespace GroundPlane {

inline b2Vec2 ToPlane(const Vec3& p) { return {p.x, p.z}; }
// Box2D aborts on numbers that are not finite (positions, sizes, velocities); these tell them apart.
inline bool Finite(const b2Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline Vec3 FromPlane(const b2Vec2& p, float height) { return {p.x, height, p.y}; }

// Heading of a world rotation in radians, read from its right axis so that a pitched object (a model lying
// on its back) keeps a defined yaw; the forward axis serves when the right axis stands upright.
inline float YawRadians(const Quat& q) {
  Vec3 r = q * Vec3::right();
  if (r.x * r.x + r.z * r.z > 1e-6f) return std::atan2(-r.z, r.x);
  Vec3 f = q * Vec3::forward();
  return std::atan2(f.x, f.z);
}

inline float AngleFromYaw(float yawRadians) { return -yawRadians; }
inline float YawFromAngle(float angle) { return -angle; }

}  // namespace GroundPlane
