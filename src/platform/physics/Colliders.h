#pragma once
// Colliders: the shapes an object occupies on the ground. Box2D sees their footprint in the XZ plane
// (see GroundPlane.h): the outline of the shape seen from above, with the object's world scale and
// rotation (a box pitched onto its side covers what its side covers).
// A collider sits on the rigid body of its own object or of the nearest ancestor that has one; without
// any it is static. It takes part while it is enabled and its object is active; switching it off sends
// the trigger/collision exits it owes (PhysicsWorld).
#include <array>
#include <vector>

#include "platform/math/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Component.h"

class b2Body;
class b2Fixture;
class Rigidbody;

// One primitive of a footprint, in the collider's own ground frame (its yaw: the ground directions of its
// local +X and +Z), scaled, relative to its centre.
struct FootprintPart {
  bool circle = false;
  float x = 0, y = 0;     // offset on the ground along the frame's +X, +Z
  float hx = 0, hy = 0;   // box half extents along the frame's +X, +Z (when count is 0)
  float radius = 0;       // circle
  int count = 0;          // a tilted shape: the convex outline of these points (offsets from x, y) instead
  std::array<Vec2, 8> points{};
};

class Collider : public Behaviour {
  REFLECT(Collider, Behaviour)
 public:
  // Footprint half extents and radii stay within these: Box2D cannot build a shape without area, and its
  // mass sums overflow (and it aborts) long before a shape reaches a float's limit. 10 km is far beyond
  // any level.
  static constexpr float kMinExtent = 0.005f;
  static constexpr float kMaxExtent = 1e4f;

  bool isTrigger = false;
  Vec3 center{};

  // The active rigid body this collider moves with (own object first, then ancestors), or null.
  Rigidbody* attachedRigidbody() const;
  // World-space box around the collider (all three axes).
  Bounds bounds() const;

  void OnEnable() final;
  void OnDisable() final;
  void OnDestroy() final;

  // Footprint for a world scale (absolute values) and the rotation left once the yaw is taken out (pitch
  // and roll); at least one part.
  virtual void Footprint(const Vec3& absScale, const Quat& tilt, std::vector<FootprintPart>& out) const = 0;
  // Everything the Box2D shape is built from besides the transform; a change rebuilds it.
  using ShapeKey = std::array<float, 8>;
  ShapeKey shapeKey() const;
  // Local-space box around the shape (for bounds()).
  virtual Bounds localBounds() const = 0;

 private:
  friend class PhysicsWorld;
  int worldIndex_ = -1;
  int movedSlot_ = -1;  // its place on the world's moved list, -1 when not on it
  b2Body* staticBody_ = nullptr;    // own body when static
  Rigidbody* attachedTo_ = nullptr;  // body the fixtures sit on
  std::vector<b2Fixture*> fixtures_;
  struct BuiltPart {
    bool circle;
    float cx, cy, angle, hx, hy, radius;  // body-local
    int count;                            // an outline: its points, body-local
    std::array<float, 16> points;
  };
  std::vector<BuiltPart> built_;
  ShapeKey builtKey_{};
  // What the built parts were worked out from besides the shape key: world scale, tilt, and the centre and
  // angle relative to the body. While they stay the same the parts are the same, and the footprint is
  // not worked out again.
  using PoseKey = std::array<float, 10>;
  PoseKey builtPose_{};
  // The world matrices of the collider and of its body's object (its own when static) the parts were last
  // placed from: a move that leaves both as they were changes nothing.
  Mat4 builtWorld_{}, builtOwnerWorld_{};
  bool hasBuiltPose_ = false;
  uint64_t seenVersion_ = 0;
  bool needsBuild_ = true;
  int warnedValues_ = 0;     // fields already reported, one bit each
  static constexpr int kFootprintWarned = 1 << 7;
  bool warnedPlace_ = false;  // its pose or footprint held numbers Box2D cannot take

 protected:
  // The subclass's own parameters (up to four numbers).
  virtual std::array<float, 4> shapeParams() const = 0;
  // Logs settings the level got wrong (called when the collider joins the world).
  virtual void CheckSettings() const {}
  // Puts back the default of every field that is not a finite number (called before the shape is built).
  virtual void CheckValues();
  // True when `bad`; the first time for this field (a bit of its own) it logs that `fallback` is used.
  bool Reject(bool bad, int field, const char* name, const char* fallback);
};

class BoxCollider : public Collider {
  REFLECT(BoxCollider, Collider)
 public:
  Vec3 size{1, 1, 1};

  void Footprint(const Vec3& absScale, const Quat& tilt, std::vector<FootprintPart>& out) const override;
  Bounds localBounds() const override { return Bounds(center, size); }

 protected:
  std::array<float, 4> shapeParams() const override { return {size.x, size.y, size.z, 0}; }
  void CheckValues() override;
};

class SphereCollider : public Collider {
  REFLECT(SphereCollider, Collider)
 public:
  float radius = 0.5f;

  void Footprint(const Vec3& absScale, const Quat& tilt, std::vector<FootprintPart>& out) const override;
  Bounds localBounds() const override { return Bounds(center, Vec3::one() * (2 * radius)); }

 protected:
  std::array<float, 4> shapeParams() const override { return {radius, 0, 0, 0}; }
  void CheckValues() override;
};

// `direction`: the axis the capsule lies along, 0 = X, 1 = Y (upright), 2 = Z. On the ground an upright
// capsule is a circle and a lying one a box with round ends.
class CapsuleCollider : public Collider {
  REFLECT(CapsuleCollider, Collider)
 public:
  float radius = 0.5f;
  float height = 2;
  int direction = 1;

  void Footprint(const Vec3& absScale, const Quat& tilt, std::vector<FootprintPart>& out) const override;
  Bounds localBounds() const override;

 protected:
  std::array<float, 4> shapeParams() const override { return {radius, height, static_cast<float>(direction), 0}; }
  void CheckSettings() const override;
  void CheckValues() override;
};
