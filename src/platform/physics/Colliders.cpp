/*
 * Describes box, sphere and capsule colliders as outlines seen from above and ties them to the
 * scene's PhysicsWorld. Enabling checks the settings and adds the collider, disabling removes it,
 * and destroying reports it as freed. The CheckValues overrides run the base check first and then
 * replace their own non-finite fields with defaults. The footprints are built around the origin
 * from a given scale and tilt; center is not applied there.
 */
#include "platform/physics/Colliders.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/physics/GroundPlane.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

REGISTER_TYPE(Collider) {
  t.Field("isTrigger", &Collider::isTrigger);
  t.Field("center", &Collider::center);
}
REGISTER_TYPE(BoxCollider) { t.Field("size", &BoxCollider::size); }
REGISTER_TYPE(SphereCollider) { t.Field("radius", &SphereCollider::radius); }
REGISTER_TYPE(CapsuleCollider) {
  t.Field("radius", &CapsuleCollider::radius);
  t.Field("height", &CapsuleCollider::height);
  t.Field("direction", &CapsuleCollider::direction);
}

namespace {
// Half a centimetre is below anything the level places.
float AtLeast(float v) { return std::max(v, Collider::kMinExtent); }
}  // namespace

// Searches from this object up through its parents and takes the nearest active body; a disabled
// Rigidbody is passed over and the search goes on above it.
Rigidbody* Collider::attachedRigidbody() const {
  for (GameObject* g = gameObject(); g; g = g->parent())
    if (Rigidbody* rb = g->GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

Bounds Collider::bounds() const {
  Bounds local = localBounds();
  const Mat4& m = transform()->localToWorldMatrix();
  Vec3 lo = local.min(), hi = local.max();
  // Starts at a real corner with zero size, so the world origin is not drawn into the box by
  // accident.
  Bounds out(m.MultiplyPoint(lo), Vec3::zero());
  // Each bit of i picks the high or low side of one axis: i = 5 means high x, low y, high z.
  // Corner 0 is already in.
  for (int i = 1; i < 8; ++i)
    out.Encapsulate(m.MultiplyPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}));
  return out;
}

// The trigger flag is part of the key as 1 or 0, so switching it shows up like a change of shape.
Collider::ShapeKey Collider::shapeKey() const {
  auto p = shapeParams();
  return {center.x, center.y, center.z, isTrigger ? 1.0f : 0.0f, p[0], p[1], p[2], p[3]};
}

void Collider::OnEnable() {
  CheckSettings();
  if (Scene* s = gameObject()->scene()) s->system<PhysicsWorld>().AddCollider(this);
}

void Collider::OnDisable() {
  if (Scene* s = gameObject()->scene())
    if (auto* w = s->findSystem<PhysicsWorld>()) w->RemoveCollider(this);
}

void Collider::OnDestroy() {
  // The exits this collider owes must reach the other side while it still exists.
  if (Scene* s = gameObject()->scene())
    if (auto* w = s->findSystem<PhysicsWorld>()) w->ColliderFreed(this);
}

// Each field owns one bit of warnedValues_, so it is logged once per collider, while the result
// stays true for each bad value and the caller still replaces it. The base class uses field 0 for
// center; derived shapes number from 1, since a shared number would silence the second warning.
bool Collider::Reject(bool bad, int field, const char* name, const char* fallback) {
  if (!bad) return false;
  if (!(warnedValues_ & (1 << field))) {
    const TypeInfo* type = TypeOfObject(this);
    Log::Warning("{0} on {1}: {2} is not a finite number; {3} is used", type ? type->name : "Collider",
                 gameObject()->path(), name, fallback);
  }
  warnedValues_ |= 1 << field;
  return true;
}

void Collider::CheckValues() {
  if (Reject(!GroundPlane::Finite(center), 0, "center", "(0, 0, 0)")) center = Vec3::zero();
}

void BoxCollider::CheckValues() {
  Collider::CheckValues();
  if (Reject(!GroundPlane::Finite(size), 1, "size", "(1, 1, 1)")) size = Vec3::one();
}

void SphereCollider::CheckValues() {
  Collider::CheckValues();
  if (Reject(!std::isfinite(radius), 1, "radius", "0.5")) radius = 0.5f;
}

void CapsuleCollider::CheckValues() {
  Collider::CheckValues();
  if (Reject(!std::isfinite(radius), 1, "radius", "0.5")) radius = 0.5f;
  if (Reject(!std::isfinite(height), 2, "height", "2")) height = 2;
}

namespace {
// The rotation leaves the vertical where it is (a yaw only, or none).
bool Upright(const Quat& tilt) { return (tilt * Vec3::up()).y > 1 - 1e-6f; }
}  // namespace

void BoxCollider::Footprint(const Vec3& s, const Quat& tilt, std::vector<FootprintPart>& out) const {
  FootprintPart p;
  Vec3 h{AtLeast(std::fabs(size.x) * s.x * 0.5f), AtLeast(std::fabs(size.y) * s.y * 0.5f),
         AtLeast(std::fabs(size.z) * s.z * 0.5f)};
  if (Upright(tilt)) {
    p.hx = h.x;
    // The footprint is two-dimensional, so its hy is the half size along z.
    p.hy = h.z;
  } else {
    // Tilted: the outline of its eight corners seen from above.
    for (int i = 0; i < 8; ++i) {
      Vec3 c = tilt * Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
      // Height is dropped here. The points come in the bit order of i, not in order around the
      // outline.
      p.points[p.count++] = {c.x, c.z};
    }
  }
  out.push_back(p);
}

void SphereCollider::Footprint(const Vec3& s, const Quat&, std::vector<FootprintPart>& out) const {
  FootprintPart p;
  p.circle = true;
  // A sphere stays round under uneven scale by using the largest factor: radius 0.5 at scale (1,
  // 2, 1) gives 1.
  p.radius = AtLeast(std::fabs(radius) * std::max({s.x, s.y, s.z}));
  out.push_back(p);
}

// A capsule seen from above: its straight middle laid along the ground direction of its axis, with a
// round end on either side; a circle when the axis stands (nearly) upright.
void CapsuleCollider::Footprint(const Vec3& s, const Quat& tilt, std::vector<FootprintPart>& out) const {
  int axis = direction == 0 || direction == 2 ? direction : 1;
  const float scale[3] = {s.x, s.y, s.z};
  // The radius grows with the larger scale of the two axes across the capsule. Upright with radius
  // 0.5 and scale (1, 2, 3), those are z and x, so r = 1.5.
  float r = AtLeast(std::fabs(radius) * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]));
  // Height includes the round ends. Height 2 at an axis scale of 2 gives half = 2, and r = 1.5
  // leaves 0.5 of straight middle; the max keeps that from going negative when the capsule is
  // shorter than its diameter.
  float half = std::max(std::fabs(height) * scale[axis] * 0.5f, r);
  float straight = half - r;  // half length of the straight middle
  Vec3 along = tilt * (axis == 0 ? Vec3::right() : axis == 2 ? Vec3::forward() : Vec3::up());
  Vec2 seg{along.x * straight, along.z * straight};  // from the centre to one end, seen from above
  float len = seg.magnitude();
  FootprintPart c;
  c.circle = true;
  c.radius = r;
  // One circle is enough here, and returning early also keeps a zero len out of the division
  // below.
  if (len < Collider::kMinExtent) {
    out.push_back(c);
    return;
  }
  FootprintPart box;
  // A middle lying along x or z is given as half extents; other directions need four corner
  // points.
  if (std::fabs(seg.y) <= 1e-6f * len) {
    box.hx = len;
    box.hy = r;
  } else if (std::fabs(seg.x) <= 1e-6f * len) {
    box.hx = r;
    box.hy = len;
  } else {
    // Perpendicular to seg and r long: seg (3, 4) with r = 1 gives (-0.8, 0.6).
    Vec2 side = Vec2(-seg.y, seg.x) * (r / len);
    for (Vec2 corner : {seg + side, seg - side, -seg - side, -seg + side}) box.points[box.count++] = corner;
  }
  out.push_back(box);
  for (float sign : {-1.0f, 1.0f}) {
    c.x = sign * seg.x;
    c.y = sign * seg.y;
    out.push_back(c);
  }
}

void CapsuleCollider::CheckSettings() const {
  if (direction < 0 || direction > 2)
    Log::Warning("CapsuleCollider on {0}: direction {1} is not 0, 1 or 2; it stands upright", gameObject()->path(),
                 direction);
}

// Unscaled, with the same fallback to the y axis as Footprint. Radius 1 and height 1 give a cube
// of side 2, as the length is never less than the diameter.
Bounds CapsuleCollider::localBounds() const {
  float d = 2 * radius;
  float len = std::max(height, d);
  Vec3 size = direction == 0 ? Vec3{len, d, d} : direction == 2 ? Vec3{d, d, len} : Vec3{d, len, d};
  return Bounds(center, size);
}
