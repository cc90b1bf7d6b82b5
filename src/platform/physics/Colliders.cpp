#include "platform/physics/Colliders.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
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
// Box2D cannot build shapes without area; half a centimetre is below anything the level places.
constexpr float kMinExtent = 0.005f;
float AtLeast(float v) { return std::max(v, kMinExtent); }
}  // namespace

Rigidbody* Collider::attachedRigidbody() const {
  for (GameObject* g = gameObject(); g; g = g->parent())
    if (Rigidbody* rb = g->GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

Bounds Collider::bounds() const {
  Bounds local = localBounds();
  const Mat4& m = transform()->localToWorldMatrix();
  Vec3 lo = local.min(), hi = local.max();
  Bounds out(m.MultiplyPoint(lo), Vec3::zero());
  for (int i = 1; i < 8; ++i)
    out.Encapsulate(m.MultiplyPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}));
  return out;
}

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

void BoxCollider::Footprint(const Vec3& s, std::vector<FootprintPart>& out) const {
  FootprintPart p;
  p.hx = AtLeast(std::fabs(size.x) * s.x * 0.5f);
  p.hy = AtLeast(std::fabs(size.z) * s.z * 0.5f);
  out.push_back(p);
}

void SphereCollider::Footprint(const Vec3& s, std::vector<FootprintPart>& out) const {
  FootprintPart p;
  p.circle = true;
  p.radius = AtLeast(std::fabs(radius) * std::max({s.x, s.y, s.z}));
  out.push_back(p);
}

void CapsuleCollider::Footprint(const Vec3& s, std::vector<FootprintPart>& out) const {
  FootprintPart c;
  c.circle = true;
  if (direction != 0 && direction != 2) {  // upright
    c.radius = AtLeast(std::fabs(radius) * std::max(s.x, s.z));
    out.push_back(c);
    return;
  }
  bool alongX = direction == 0;
  float r = AtLeast(std::fabs(radius) * (alongX ? std::max(s.y, s.z) : std::max(s.x, s.y)));
  float half = std::max(std::fabs(height) * (alongX ? s.x : s.z) * 0.5f, r);
  float straight = half - r;  // half length of the straight middle
  c.radius = r;
  if (straight < kMinExtent) {
    out.push_back(c);
    return;
  }
  FootprintPart box;
  box.hx = alongX ? straight : r;
  box.hy = alongX ? r : straight;
  out.push_back(box);
  for (float sign : {-1.0f, 1.0f}) {
    c.x = alongX ? sign * straight : 0;
    c.y = alongX ? 0 : sign * straight;
    out.push_back(c);
  }
}

void CapsuleCollider::CheckSettings() const {
  if (direction < 0 || direction > 2)
    Log::Warning("CapsuleCollider on {0}: direction {1} is not 0, 1 or 2; it stands upright", gameObject()->path(),
                 direction);
}

Bounds CapsuleCollider::localBounds() const {
  float d = 2 * radius;
  float len = std::max(height, d);
  Vec3 size = direction == 0 ? Vec3{len, d, d} : direction == 2 ? Vec3{d, d, len} : Vec3{d, len, d};
  return Bounds(center, size);
}
