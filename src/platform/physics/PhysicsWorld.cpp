#include "platform/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>

#include "platform/log/Log.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/GroundPlane.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"

using GroundPlane::AngleFromYaw;
using GroundPlane::Finite;
using GroundPlane::FromPlane;
using GroundPlane::ToPlane;
using GroundPlane::YawFromAngle;
using GroundPlane::YawRadians;

namespace {
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr float kPartTolerance = 1e-4f;  // smaller changes of a shape's placement keep the built fixture
constexpr float kPoseTolerance = 1e-6f;
constexpr float kFarRay = 1e4f;  // stands in for an endless ray

Collider* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }
Rigidbody* BodyOf(b2Body* b) { return reinterpret_cast<Rigidbody*>(b->GetUserData().pointer); }

float WrapAngle(float a) { return std::remainder(a, 2 * kPi); }
bool SameAngle(float a, float b) { return std::fabs(WrapAngle(a - b)) <= kPoseTolerance; }
bool Near(float a, float b) { return std::fabs(a - b) <= kPartTolerance; }
bool SameMatrix(const Mat4& a, const Mat4& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }

// Box2D aborts on poses that are not finite numbers (a formula gone wrong, an infinity copied from a live
// value); such a pose is never handed over, and the first one is reported.
void WarnBadPose(const Component* c, const char* type, bool& warned) {
  if (!warned)
    Log::Warning("{0} on {1}: its position or rotation is not a finite number; it keeps its last place", type,
                 c->gameObject()->path());
  warned = true;
}

Vec3 Velocity3(const b2Body* b, const b2Vec2& at) {
  b2Vec2 v = b->GetLinearVelocityFromWorldPoint(at);
  return {v.x, 0, v.y};
}

template <class F>
struct QueryFn : b2QueryCallback {
  F f;
  explicit QueryFn(F fn) : f(std::move(fn)) {}
  bool ReportFixture(b2Fixture* fixture) override {
    f(fixture);
    return true;
  }
};
template <class F>
void Query(const b2World& w, const b2AABB& box, F f) {
  QueryFn<F> q(std::move(f));
  w.QueryAABB(&q, box);
}
}  // namespace

class PhysicsWorld::Listener : public b2ContactListener {
 public:
  explicit Listener(PhysicsWorld* w) : w_(w) {}
  void BeginContact(b2Contact* c) override { w_->OnContact(c, true); }
  void EndContact(b2Contact* c) override { w_->OnContact(c, false); }

 private:
  PhysicsWorld* w_;
};

PhysicsWorld::PhysicsWorld()
    : world_(std::make_unique<b2World>(b2Vec2(0, 0))), listener_(std::make_unique<Listener>(this)) {
  world_->SetContactListener(listener_.get());
  world_->SetAllowSleeping(false);
}

PhysicsWorld::~PhysicsWorld() {
  // Components normally leave before the scene's services; drop whatever still points into Box2D.
  for (Collider* c : colliders_) {
    if (c->transform()->poseWatcher() == this) c->transform()->setPoseWatcher(nullptr);
    c->worldIndex_ = -1;
    c->movedSlot_ = -1;
    c->fixtures_.clear();
    c->staticBody_ = nullptr;
    c->attachedTo_ = nullptr;
  }
  for (Rigidbody* rb : bodies_) {
    rb->worldIndex_ = -1;
    rb->body_ = nullptr;
    rb->triggerHolder_ = nullptr;
    rb->colliders_.clear();
  }
  world_->SetContactListener(nullptr);
}

// --- registration --------------------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider* c) {
  if (c->worldIndex_ >= 0) return;
  c->worldIndex_ = static_cast<int>(colliders_.size());
  colliders_.push_back(c);
  c->needsBuild_ = true;
  c->transform()->setPoseWatcher(this);
  MarkMoved(c);
}

void PhysicsWorld::RemoveCollider(Collider* c) {
  if (c->worldIndex_ < 0) return;
  DestroyFixtures(c);  // Box2D ends the touching contacts: the exits are queued
  Unlink(c);
  tracker_.ColliderRemoved(c);  // pairs left pending by an earlier rebuild end too
  Collider* last = colliders_.back();
  colliders_[c->worldIndex_] = last;
  last->worldIndex_ = c->worldIndex_;
  colliders_.pop_back();
  c->worldIndex_ = -1;
  c->needsBuild_ = true;
  if (c->movedSlot_ >= 0) moved_[c->movedSlot_] = nullptr;
  c->movedSlot_ = -1;
  // The transform stays watched while another collider of its object is in the world.
  Transform* t = c->transform();
  bool others = false;
  for (auto& comp : c->gameObject()->components())
    if (auto* o = scene_detail::ComponentCast<Collider>(comp.get()); o && o->worldIndex_ >= 0) others = true;
  if (!others && t->poseWatcher() == this) t->setPoseWatcher(nullptr);
}

void PhysicsWorld::MarkMoved(Collider* c) {
  if (c->movedSlot_ >= 0) return;
  c->movedSlot_ = static_cast<int>(moved_.size());
  moved_.push_back(c);
}

// A collider on a body that moved along with the body (the body's object or one above it moved) keeps its place
// on the body: a query needs nothing new of it (a kinematic body follows its transform in every sync, a
// dynamic one shows where the last step left it), and the step looks at every collider anyway.
bool PhysicsWorld::PoseChanged(Transform& t, const Transform& moved) {
  bool listed = false;
  for (auto& comp : t.gameObject()->components()) {
    auto* c = scene_detail::ComponentCast<Collider>(comp.get());
    if (!c || c->worldIndex_ < 0) continue;
    bool withBody = false;
    if (c->attachedTo_ && !c->needsBuild_ && !attachDirty_)
      for (const Transform* a = c->attachedTo_->transform(); a && !withBody; a = a->parent()) withBody = a == &moved;
    if (withBody) continue;
    MarkMoved(c);
    listed = true;
  }
  return listed;
}

void PhysicsWorld::ColliderFreed(Collider* c) {
  RemoveCollider(c);
  tracker_.DeliverFor(c);
}

void PhysicsWorld::AddBody(Rigidbody* rb) {
  if (rb->worldIndex_ >= 0) return;
  rb->worldIndex_ = static_cast<int>(bodies_.size());
  bodies_.push_back(rb);
  attachDirty_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
  if (rb->worldIndex_ < 0) return;
  // Its colliders become static or move to a body further up; pairs that still touch afterwards go on.
  auto attached = rb->colliders_;
  for (Collider* c : attached) {
    Detach(c);
    c->needsBuild_ = true;
    MarkMoved(c);
  }
  if (rb->body_) {
    world_->DestroyBody(rb->body_);
    rb->body_ = nullptr;
  }
  if (rb->triggerHolder_) {
    world_->DestroyBody(rb->triggerHolder_);
    rb->triggerHolder_ = nullptr;
  }
  Rigidbody* last = bodies_.back();
  bodies_[rb->worldIndex_] = last;
  last->worldIndex_ = rb->worldIndex_;
  bodies_.pop_back();
  rb->worldIndex_ = -1;
  attachDirty_ = true;
}

void PhysicsWorld::OnComponentDestroyed(Component* c) {
  if (auto* col = scene_detail::ComponentCast<Collider>(c)) {
    RemoveCollider(col);
    tracker_.Forget(col);
  } else if (auto* rb = scene_detail::ComponentCast<Rigidbody>(c)) {
    RemoveBody(rb);
  }
}

Rigidbody* PhysicsWorld::ResolveBody(const Collider* c) const {
  for (GameObject* g = c->gameObject(); g; g = g->parent())
    if (Rigidbody* rb = g->GetComponent<Rigidbody>(); rb && rb->worldIndex_ >= 0) return rb;
  return nullptr;
}

// --- shapes --------------------------------------------------------------------------------------------

void PhysicsWorld::EndManual(b2Fixture* f) {
  std::erase_if(bodyTriggerSorted_, [f](const auto& p) { return p.first == f || p.second == f; });
  for (auto* pairs : {&manual_, &bodyTriggerPairs_}) {
    for (size_t i = 0; i < pairs->size();) {
      if ((*pairs)[i].first == f || (*pairs)[i].second == f) {
        auto pair = (*pairs)[i];
        pairs->erase(pairs->begin() + static_cast<long>(i));
        OnManual(pair.first, pair.second, false);
      } else {
        ++i;
      }
    }
  }
}

void PhysicsWorld::DestroyFixtures(Collider* c) {
  for (b2Fixture* f : c->fixtures_) {
    EndManual(f);
    f->GetBody()->DestroyFixture(f);
  }
  c->fixtures_.clear();
  if (c->attachedTo_) c->attachedTo_->massDirty_ = c->attachedTo_->heldBoundsDirty_ = true;
}

void PhysicsWorld::Detach(Collider* c) {
  tracker_.SetRebuilding(true);
  DestroyFixtures(c);
  tracker_.SetRebuilding(false);
  Unlink(c);
}

void PhysicsWorld::Unlink(Collider* c) {
  if (c->staticBody_) {
    world_->DestroyBody(c->staticBody_);
    c->staticBody_ = nullptr;
  }
  if (Rigidbody* rb = c->attachedTo_) {
    auto& v = rb->colliders_;
    v.erase(std::remove(v.begin(), v.end(), c), v.end());
  }
  c->attachedTo_ = nullptr;
  c->built_.clear();
  c->hasBuiltPose_ = false;
}

void PhysicsWorld::SyncCollider(Collider* c) {
  Transform* t = c->transform();
  t->armPoseWatcher();  // the next move puts it on the list again
  uint64_t version = t->poseVersion();
  if (!c->needsBuild_ && version == c->seenVersion_ && c->shapeKey() == c->builtKey_) return;
  // A moved transform may also mean a new parent, and so another body.
  if (!c->needsBuild_ && version != c->seenVersion_ && ResolveBody(c) != c->attachedTo_) {
    Detach(c);
    c->needsBuild_ = true;
  }
  BuildCollider(c);
}

void PhysicsWorld::FollowStaticBody(Collider* c, const b2Vec2& ownerPos, float ownerAngle) {
  if (!c->staticBody_) return;
  const b2Transform& xf = c->staticBody_->GetTransform();
  if ((xf.p - ownerPos).LengthSquared() > kPoseTolerance * kPoseTolerance || !SameAngle(xf.q.GetAngle(), ownerAngle))
    c->staticBody_->SetTransform(ownerPos, ownerAngle);
}

// Places the collider's footprint on its body (or its own static body), rebuilding the fixtures only
// when the footprint relative to the body changed.
void PhysicsWorld::BuildCollider(Collider* c) {
  c->CheckValues();
  Rigidbody* rb = c->needsBuild_ ? ResolveBody(c) : c->attachedTo_;
  if (rb && !rb->body_) CreateBody(rb);
  Transform* t = c->transform();
  Transform* owner = rb ? rb->transform() : t;
  // Told of a move that left it where it was (code writing the same pose each frame, a parent set again to its
  // place): nothing to work out.
  if (!c->needsBuild_ && c->hasBuiltPose_ && c->shapeKey() == c->builtKey_ &&
      SameMatrix(t->localToWorldMatrix(), c->builtWorld_) && SameMatrix(owner->localToWorldMatrix(), c->builtOwnerWorld_)) {
    c->seenVersion_ = t->poseVersion();
    return;
  }
  b2Vec2 ownerPos = ToPlane(owner->position());
  float ownerAngle = AngleFromYaw(YawRadians(owner->rotation()));
  b2Transform ownerXf(ownerPos, b2Rot(ownerAngle));

  // Scale along the collider's own axes, from the world matrix (a rotated parent's scale lands on the
  // axes it really stretches).
  const Mat4& m = t->localToWorldMatrix();
  Vec3 s{m.MultiplyVector(Vec3::right()).magnitude(), m.MultiplyVector(Vec3::up()).magnitude(),
         m.MultiplyVector(Vec3::forward()).magnitude()};
  b2Vec2 centre = ToPlane(t->TransformPoint(c->center));
  float yaw = YawRadians(t->rotation());
  float angle = AngleFromYaw(yaw);
  b2Rot rot(angle);
  if (!Finite(ownerPos) || !std::isfinite(ownerAngle) || !Finite(centre) || !std::isfinite(angle)) {
    WarnBadPose(c, "Collider", c->warnedPlace_);
    return;  // tried again at the next step, with the pose the object has then
  }
  // A world scale that is not a finite number, or an absurdly large shape, is cut to what Box2D can weigh.
  bool cut = false;
  auto fit = [&cut](float& v, float lo, float fallback) {
    if (v >= lo && v <= Collider::kMaxExtent) return;
    cut = true;
    v = std::isnan(v) ? fallback : std::clamp(v, lo, Collider::kMaxExtent);
  };
  for (float* axis : {&s.x, &s.y, &s.z}) fit(*axis, 0, 1);
  // What the rotation does besides turning about the vertical: a pitched or rolled shape shows another outline.
  Quat tilt = Quat::AngleAxis(-yaw * kRad2Deg, Vec3::up()) * t->rotation();
  Collider::ShapeKey key = c->shapeKey();
  b2Vec2 relCentre = b2MulT(ownerXf, centre);
  Collider::PoseKey pose{s.x, s.y, s.z, tilt.x, tilt.y, tilt.z, tilt.w, relCentre.x, relCentre.y,
                         WrapAngle(angle - ownerAngle)};
  if (!c->needsBuild_ && c->hasBuiltPose_ && key == c->builtKey_ && pose == c->builtPose_) {
    // Moved with its body (or standing still): the parts are what they were; a static body follows.
    c->seenVersion_ = t->poseVersion();
    c->builtWorld_ = m;
    c->builtOwnerWorld_ = owner->localToWorldMatrix();
    FollowStaticBody(c, ownerPos, ownerAngle);
    return;
  }
  std::vector<FootprintPart> parts;
  c->Footprint(s, tilt, parts);
  for (FootprintPart& p : parts) {
    fit(p.x, -Collider::kMaxExtent, 0);
    fit(p.y, -Collider::kMaxExtent, 0);
    if (p.circle) {
      fit(p.radius, Collider::kMinExtent, Collider::kMinExtent);
    } else if (p.count == 0) {
      fit(p.hx, Collider::kMinExtent, Collider::kMinExtent);
      fit(p.hy, Collider::kMinExtent, Collider::kMinExtent);
    }
    for (int i = 0; i < p.count; ++i) {
      fit(p.points[i].x, -Collider::kMaxExtent, 0);
      fit(p.points[i].y, -Collider::kMaxExtent, 0);
    }
  }
  std::vector<Collider::BuiltPart> built;
  built.reserve(parts.size());
  // Footprint offsets in the collider's ground frame, then body-local.
  auto toBody = [&](float x, float y) {
    b2Vec2 local = b2MulT(ownerXf, centre + b2Mul(rot, b2Vec2(x, y)));
    fit(local.x, -Collider::kMaxExtent, 0);  // a child placed absurdly far from its body
    fit(local.y, -Collider::kMaxExtent, 0);
    return local;
  };
  for (const FootprintPart& p : parts) {
    b2Vec2 local = toBody(p.x, p.y);
    Collider::BuiltPart b{p.circle, local.x, local.y, WrapAngle(angle - ownerAngle), p.hx, p.hy, p.radius, p.count, {}};
    for (int i = 0; i < p.count; ++i) {
      b2Vec2 q = toBody(p.x + p.points[i].x, p.y + p.points[i].y);
      b.points[2 * i] = q.x;
      b.points[2 * i + 1] = q.y;
    }
    built.push_back(b);
  }
  if (cut && !(c->warnedValues_ & Collider::kFootprintWarned))
    Log::Warning("Collider on {0}: its size with its world scale, or its distance from its body, is not a finite "
                 "number or above {1}; it is cut to fit",
                 c->gameObject()->path(), Collider::kMaxExtent);
  if (cut) c->warnedValues_ |= Collider::kFootprintWarned;
  bool same = !c->needsBuild_ && key == c->builtKey_ && built.size() == c->built_.size();
  for (size_t i = 0; same && i < built.size(); ++i) {
    const auto &a = built[i], &b = c->built_[i];
    same = a.circle == b.circle && Near(a.cx, b.cx) && Near(a.cy, b.cy) && Near(WrapAngle(a.angle - b.angle), 0) &&
           Near(a.hx, b.hx) && Near(a.hy, b.hy) && Near(a.radius, b.radius) && a.count == b.count;
    for (int k = 0; same && k < 2 * a.count; ++k) same = Near(a.points[k], b.points[k]);
  }
  // A trigger whose parts only moved on their body (a swaying carried stack) is reshaped where it stands:
  // destroying and creating fixtures walks the holder's list of fixtures, so a body of many moving parts would
  // pay that for each of them every step. BodyTriggerOverlaps tests the shapes as they are then.
  bool reshape = !same && rb && c->isTrigger && !c->needsBuild_ && !c->staticBody_ && c->attachedTo_ == rb &&
                 key == c->builtKey_ && built.size() == c->built_.size() && c->fixtures_.size() == built.size();
  for (size_t i = 0; reshape && i < built.size(); ++i)
    reshape = built[i].circle == c->built_[i].circle && built[i].count == c->built_[i].count &&
              c->fixtures_[i]->GetBody() == rb->triggerHolder_;
  c->seenVersion_ = t->poseVersion();
  c->builtWorld_ = m;
  c->builtOwnerWorld_ = owner->localToWorldMatrix();
  c->builtKey_ = key;
  c->builtPose_ = pose;
  c->hasBuiltPose_ = true;
  if (same) {
    FollowStaticBody(c, ownerPos, ownerAngle);
    return;
  }
  if (reshape) {
    for (size_t i = 0; i < built.size(); ++i) {
      const Collider::BuiltPart& p = built[i];
      b2Shape* shape = c->fixtures_[i]->GetShape();
      if (p.circle) {
        auto* circle = static_cast<b2CircleShape*>(shape);
        circle->m_p.Set(p.cx, p.cy);
        circle->m_radius = p.radius;
      } else if (p.count > 0) {
        b2Vec2 v[b2_maxPolygonVertices];
        for (int k = 0; k < p.count; ++k) v[k].Set(p.points[2 * k], p.points[2 * k + 1]);
        static_cast<b2PolygonShape*>(shape)->Set(v, p.count);
      } else {
        static_cast<b2PolygonShape*>(shape)->SetAsBox(p.hx, p.hy, b2Vec2(p.cx, p.cy), p.angle);
      }
    }
    c->built_ = std::move(built);
    rb->heldBoundsDirty_ = true;
    return;
  }

  tracker_.SetRebuilding(true);
  DestroyFixtures(c);
  tracker_.SetRebuilding(false);
  b2Body* body = nullptr;
  if (rb) {
    if (c->staticBody_) {
      world_->DestroyBody(c->staticBody_);
      c->staticBody_ = nullptr;
    }
    body = c->isTrigger ? TriggerHolder(rb) : rb->body_;
  } else {
    if (!c->staticBody_) {
      b2BodyDef def;
      def.type = b2_staticBody;
      def.position = ownerPos;
      def.angle = ownerAngle;
      c->staticBody_ = world_->CreateBody(&def);
    } else {
      c->staticBody_->SetTransform(ownerPos, ownerAngle);
    }
    body = c->staticBody_;
  }
  for (const auto& p : built) {
    b2CircleShape circle;
    b2PolygonShape box;
    b2FixtureDef def;
    if (p.circle) {
      circle.m_p.Set(p.cx, p.cy);
      circle.m_radius = p.radius;
      def.shape = &circle;
    } else if (p.count > 0) {
      // Box2D takes the convex outline of the points itself (the shape's extents keep it from collapsing).
      b2Vec2 v[b2_maxPolygonVertices];
      for (int k = 0; k < p.count; ++k) v[k].Set(p.points[2 * k], p.points[2 * k + 1]);
      box.Set(v, p.count);
      def.shape = &box;
    } else {
      box.SetAsBox(p.hx, p.hy, b2Vec2(p.cx, p.cy), p.angle);
      def.shape = &box;
    }
    def.isSensor = c->isTrigger;
    def.density = c->isTrigger ? 0.0f : 1.0f;  // triggers weigh nothing (see ApplyMass)
    def.userData.pointer = reinterpret_cast<uintptr_t>(c);
    c->fixtures_.push_back(body->CreateFixture(&def));
  }
  c->built_ = std::move(built);
  if (rb && c->attachedTo_ != rb) {
    if (c->attachedTo_) {
      auto& v = c->attachedTo_->colliders_;
      v.erase(std::remove(v.begin(), v.end(), c), v.end());
    }
    rb->colliders_.push_back(c);
  }
  c->attachedTo_ = rb;
  if (rb) rb->massDirty_ = rb->heldBoundsDirty_ = true;
  c->needsBuild_ = false;
}

// --- bodies --------------------------------------------------------------------------------------------

b2Body* PhysicsWorld::TriggerHolder(Rigidbody* rb) {
  if (!rb->triggerHolder_) {
    b2BodyDef def;
    def.type = b2_staticBody;  // never weighed: destroying a fixture does not walk the others for the mass
    def.enabled = false;       // no broad-phase boxes and no contacts: BodyTriggerOverlaps meets its fixtures
    def.userData.pointer = reinterpret_cast<uintptr_t>(rb);
    rb->triggerHolder_ = world_->CreateBody(&def);
  }
  return rb->triggerHolder_;
}

b2Body* PhysicsWorld::Mover(b2Fixture* f) const {
  b2Body* b = f->GetBody();
  Rigidbody* rb = BodyOf(b);
  return rb && b == rb->triggerHolder_ && rb->body_ ? rb->body_ : b;
}

void PhysicsWorld::CreateBody(Rigidbody* rb) {
  rb->CheckValues();
  Transform* t = rb->transform();
  b2BodyDef def;
  def.type = rb->isKinematic ? b2_kinematicBody : b2_dynamicBody;
  def.position = ToPlane(t->position());
  def.angle = AngleFromYaw(YawRadians(t->rotation()));
  if (!Finite(def.position) || !std::isfinite(def.angle)) {
    WarnBadPose(rb, "Rigidbody", rb->warnedPose_);
    if (!Finite(def.position)) def.position.SetZero();
    if (!std::isfinite(def.angle)) def.angle = 0;
  }
  def.fixedRotation = HasConstraint(rb->constraints, RigidbodyConstraints::FreezeRotationY);
  def.linearDamping = std::max(rb->drag, 0.0f);
  def.angularDamping = std::max(rb->angularDrag, 0.0f);
  def.allowSleep = false;
  if (!rb->isKinematic) {
    def.linearVelocity = ToPlane(rb->velocity);
    if (!def.fixedRotation) def.angularVelocity = -rb->angularVelocity.y;
  }
  def.userData.pointer = reinterpret_cast<uintptr_t>(rb);
  rb->body_ = world_->CreateBody(&def);
  rb->seenVersion_ = t->poseVersion();
  rb->writtenVelocity_ = rb->velocity;
  rb->writtenAngularVelocity_ = rb->angularVelocity;
  rb->teleport_ = false;
  rb->massDirty_ = true;
}

// The body weighs `mass`, spread over its solid shapes: triggers (which have no density) do not move its
// centre of mass, so a trigger reaching out in front of a vehicle does not make it swing round that trigger.
// A body with triggers only turns about its own origin, with the inertia its triggers would have.
void PhysicsWorld::ApplyMass(Rigidbody* rb) {
  b2Body* b = rb->body_;
  rb->massDirty_ = false;
  rb->builtMass_ = rb->mass;
  if (b->GetType() != b2_dynamicBody) return;
  float m = std::max(rb->mass, 1e-4f);
  bool solid = b->GetFixtureList() != nullptr;  // the body's own fixtures are its solid shapes
  float sensorMass = 0, sensorInertia = 0;  // about the body's origin
  for (b2Fixture* f = rb->triggerHolder_ && !solid ? rb->triggerHolder_->GetFixtureList() : nullptr; f;
       f = f->GetNext()) {
    b2MassData d;
    f->GetShape()->ComputeMass(&d, 1.0f);
    sensorMass += d.mass;
    sensorInertia += d.I;
  }
  b2MassData md;
  if (solid) {
    b->ResetMassData();
    b->GetMassData(&md);
    if (md.mass <= 0) return;
    float c2 = b2Dot(md.center, md.center);
    md.I = (md.I - md.mass * c2) * (m / md.mass) + m * c2;  // same shape, new density
  } else {
    if (!(sensorMass > 0)) return;  // no shapes: Box2D's unit mass
    md.center.SetZero();
    md.I = sensorInertia * (m / sensorMass);
  }
  md.mass = m;
  b->SetMassData(&md);
}

// Brings one body up to date before a step: kind, damping, mass, moves made by code, velocities.
void PhysicsWorld::SyncBody(Rigidbody* rb, float dt) {
  b2Body* b = rb->body_;
  if (!b) return;
  rb->CheckValues();
  b2BodyType type = rb->isKinematic ? b2_kinematicBody : b2_dynamicBody;
  bool applyVelocity = false;
  if (b->GetType() != type) {
    // Contacts are rebuilt under the new kind; pairs that still touch do not end.
    tracker_.SetRebuilding(true);
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) EndManual(f);
    b->SetType(type);
    tracker_.SetRebuilding(false);
    rb->massDirty_ = true;
    applyVelocity = true;  // a body turning dynamic starts with the velocity its field holds
  }
  bool dynamic = type == b2_dynamicBody;
  bool fixedRotation = HasConstraint(rb->constraints, RigidbodyConstraints::FreezeRotationY);
  if (b->IsFixedRotation() != fixedRotation) {
    b->SetFixedRotation(fixedRotation);
    rb->massDirty_ = true;
  }
  b->SetLinearDamping(std::max(rb->drag, 0.0f));
  b->SetAngularDamping(std::max(rb->angularDrag, 0.0f));
  if (rb->massDirty_ || rb->mass != rb->builtMass_) ApplyMass(rb);

  Transform* t = rb->transform();
  b2Vec2 sweep(0, 0);
  uint64_t version = t->poseVersion();
  if (version != rb->seenVersion_ || rb->teleport_) {
    b2Vec2 p = ToPlane(t->position());
    float a = AngleFromYaw(YawRadians(t->rotation()));
    b2Vec2 d = p - b->GetPosition();
    if (!Finite(p) || !std::isfinite(a)) {
      WarnBadPose(rb, "Rigidbody", rb->warnedPose_);  // a dynamic body puts its transform back after the step
    } else if (dynamic && !rb->teleport_ && d.Length() <= Physics::sweptMoveLimit) {
      if (!SameAngle(a, b->GetAngle())) b->SetTransform(b->GetPosition(), a);
      sweep = d;
    } else {
      b->SetTransform(p, a);
    }
    rb->seenVersion_ = version;
    rb->teleport_ = false;
  }
  if (rb->hasMoveTarget_) {
    if (b2Vec2 target = ToPlane(rb->moveTarget_); Finite(target))
      sweep = target - b->GetPosition();
    else
      WarnBadPose(rb, "Rigidbody", rb->warnedPose_);
  }
  rb->rotated_ = false;
  if (rb->hasRotationTarget_) {
    if (float a = AngleFromYaw(YawRadians(rb->rotationTarget_)); std::isfinite(a)) {
      b->SetTransform(b->GetPosition(), a);
      rb->rotated_ = true;
    } else {
      WarnBadPose(rb, "Rigidbody", rb->warnedPose_);
    }
  }
  rb->hasMoveTarget_ = rb->hasRotationTarget_ = false;
  sweep *= 1.0f / dt;

  b2Vec2 own(0, 0);
  if (dynamic) {
    if (applyVelocity || rb->velocity != rb->writtenVelocity_) b->SetLinearVelocity(ToPlane(rb->velocity));
    if (applyVelocity || rb->angularVelocity != rb->writtenAngularVelocity_)
      b->SetAngularVelocity(-rb->angularVelocity.y);
    own = b->GetLinearVelocity();
    b2Vec2 pos = b->GetPosition();
    rb->frozenX_ = pos.x;
    rb->frozenY_ = pos.y;
    if (HasConstraint(rb->constraints, RigidbodyConstraints::FreezePositionX)) own.x = sweep.x = 0;
    if (HasConstraint(rb->constraints, RigidbodyConstraints::FreezePositionZ)) own.y = sweep.y = 0;
  }
  if (!dynamic || fixedRotation) b->SetAngularVelocity(0);  // Box2D would still turn a fixed body by it
  rb->sweeping_ = sweep.LengthSquared() > 0;
  rb->restoreVx_ = own.x;
  rb->restoreVy_ = own.y;
  b->SetLinearVelocity(own + sweep);
}

// After a step: the transform follows the body (x, z and yaw only).
bool PhysicsWorld::WriteBack(Rigidbody* rb) {
  b2Body* b = rb->body_;
  bool dynamic = b->GetType() == b2_dynamicBody;
  if (rb->sweeping_) b->SetLinearVelocity(b2Vec2(rb->restoreVx_, rb->restoreVy_));
  if (dynamic) {
    b2Vec2 p = b->GetPosition();
    b2Vec2 v = b->GetLinearVelocity();
    bool fx = HasConstraint(rb->constraints, RigidbodyConstraints::FreezePositionX);
    bool fz = HasConstraint(rb->constraints, RigidbodyConstraints::FreezePositionZ);
    if ((fx && p.x != rb->frozenX_) || (fz && p.y != rb->frozenY_)) {
      b->SetTransform(b2Vec2(fx ? rb->frozenX_ : p.x, fz ? rb->frozenY_ : p.y), b->GetAngle());
      b->SetLinearVelocity(b2Vec2(fx ? 0 : v.x, fz ? 0 : v.y));
    }
  }
  bool moved = dynamic || rb->sweeping_ || rb->rotated_;
  rb->sweeping_ = rb->rotated_ = false;
  if (!moved) return false;
  Transform* t = rb->transform();
  b2Vec2 p = b->GetPosition();
  Vec3 cur = t->position();
  // Written as "not within": a transform that code set to something not finite gets the body's pose back.
  if (!(std::fabs(p.x - cur.x) <= kPoseTolerance) || !(std::fabs(p.y - cur.z) <= kPoseTolerance))
    t->setPosition(FromPlane(p, std::isfinite(cur.y) ? cur.y : 0.0f));
  Quat q = t->rotation();
  float turn = WrapAngle(YawFromAngle(b->GetAngle()) - YawRadians(q));
  if (!std::isfinite(turn))
    t->setRotation(Quat::AngleAxis(YawFromAngle(b->GetAngle()) * kRad2Deg, Vec3::up()));
  else if (std::fabs(turn) > kPoseTolerance)
    t->setRotation(Quat::AngleAxis(turn * kRad2Deg, Vec3::up()) * q);
  if (dynamic) {
    b2Vec2 v = b->GetLinearVelocity();
    rb->velocity.x = v.x;
    rb->velocity.z = v.y;
    rb->angularVelocity.y = -b->GetAngularVelocity();
    rb->writtenVelocity_ = rb->velocity;
    rb->writtenAngularVelocity_ = rb->angularVelocity;
  }
  return true;
}

// --- the step ------------------------------------------------------------------------------------------

void PhysicsWorld::SyncTransforms() {
  for (Rigidbody* rb : bodies_)
    if (!rb->body_) CreateBody(rb);
  if (attachDirty_) {
    attachDirty_ = false;
    for (Collider* c : colliders_)
      if (!c->needsBuild_ && ResolveBody(c) != c->attachedTo_) {
        Detach(c);
        c->needsBuild_ = true;
      }
  }
  for (Collider* c : moved_)
    if (c) c->movedSlot_ = -1;
  moved_.clear();
  for (Collider* c : colliders_) SyncCollider(c);
  fullSyncFrame_ = Time::frameCount();
  SyncBodies();
}

void PhysicsWorld::SyncForQuery() {
  if (fullSyncFrame_ != Time::frameCount() || attachDirty_) {
    SyncTransforms();
    return;
  }
  for (Rigidbody* rb : bodies_)
    if (!rb->body_) CreateBody(rb);
  // By index: a rebuild may put more colliders on the list.
  for (size_t i = 0; i < moved_.size(); ++i)
    if (Collider* c = moved_[i]) {
      c->movedSlot_ = -1;
      moved_[i] = nullptr;
      SyncCollider(c);
    }
  moved_.clear();
  SyncBodies();
}

// Kinematic bodies follow their transforms at once; dynamic ones move in the step.
void PhysicsWorld::SyncBodies() {
  for (Rigidbody* rb : bodies_) {
    b2Body* b = rb->body_;
    Transform* t = rb->transform();
    bool kinematic = b->GetType() == b2_kinematicBody && rb->isKinematic;
    if ((kinematic && t->poseVersion() != rb->seenVersion_) || rb->teleport_) {
      b2Vec2 p = ToPlane(t->position());
      float a = AngleFromYaw(YawRadians(t->rotation()));
      if (Finite(p) && std::isfinite(a))
        b->SetTransform(p, a);
      else
        WarnBadPose(rb, "Rigidbody", rb->warnedPose_);
      rb->seenVersion_ = t->poseVersion();
      rb->teleport_ = false;
    }
  }
}

void PhysicsWorld::Step(float dt) {
  if (dt <= 0) return;
  SyncTransforms();
  for (Rigidbody* rb : bodies_) SyncBody(rb, dt);
  BodyTriggerOverlaps();  // where Box2D tests its contacts: before it moves the bodies
  world_->Step(dt, kVelocityIterations, kPositionIterations);
  KinematicOverlaps();
  tracker_.ResolvePending();
  std::vector<Rigidbody*> written;
  for (Rigidbody* rb : bodies_)
    if (WriteBack(rb)) written.push_back(rb);
  // What the step wrote is not a move by code.
  for (Rigidbody* rb : written) {
    rb->seenVersion_ = rb->transform()->poseVersion();
    for (Collider* c : rb->colliders_) c->seenVersion_ = c->transform()->poseVersion();
  }
}

void PhysicsWorld::OnPhase(FramePhase phase) {
  if (phase == FramePhase::PhysicsStep)
    Step(Time::fixedDeltaTime());
  else if (phase == FramePhase::PhysicsCallbacks)
    tracker_.Deliver();
}

// --- contacts ------------------------------------------------------------------------------------------

void PhysicsWorld::OnContact(b2Contact* contact, bool begin) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  Collider* a = ColliderOf(fa);
  Collider* b = ColliderOf(fb);
  if (!a || !b) return;
  bool trigger = fa->IsSensor() || fb->IsSensor();
  b2Body* ba = fa->GetBody();
  b2Body* bb = fb->GetBody();
  b2Vec2 at = 0.5f * (ba->GetPosition() + bb->GetPosition());
  if (!trigger && contact->GetManifold()->pointCount > 0) {
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    at = wm.points[0];
  }
  ContactInfo info;
  info.bodyA = BodyOf(ba);
  info.bodyB = BodyOf(bb);
  info.point = FromPlane(at, 0);
  info.velocityA = Velocity3(ba, at);
  info.velocityB = Velocity3(bb, at);
  if (begin)
    tracker_.Begin(a, b, trigger, info);
  else
    tracker_.End(a, b, trigger, info);
}

void PhysicsWorld::OnManual(b2Fixture* fa, b2Fixture* fb, bool begin) {
  ContactInfo info;
  info.bodyA = BodyOf(fa->GetBody());
  info.bodyB = BodyOf(fb->GetBody());
  b2Body* ba = Mover(fa);
  b2Body* bb = Mover(fb);
  b2Vec2 at = 0.5f * (ba->GetPosition() + bb->GetPosition());
  info.point = FromPlane(at, 0);
  info.velocityA = Velocity3(ba, at);
  info.velocityB = Velocity3(bb, at);
  if (begin)
    tracker_.Begin(ColliderOf(fa), ColliderOf(fb), true, info);
  else
    tracker_.End(ColliderOf(fa), ColliderOf(fb), true, info);
}

// Box2D only makes contacts where one side is dynamic. A kinematic body in a static trigger must still hear of
// it, so those overlaps are tested here. A body's own fixtures are its solid shapes (its triggers are held and met
// in BodyTriggerOverlaps), and the only triggers in the tree are static ones.
void PhysicsWorld::KinematicOverlaps() {
  std::vector<std::pair<b2Fixture*, b2Fixture*>> now;
  for (Rigidbody* rb : bodies_) {
    b2Body* body = rb->body_;
    if (body->GetType() != b2_kinematicBody || !body->GetFixtureList()) continue;
    // One query over the whole body, not one per fixture.
    b2AABB box = body->GetFixtureList()->GetAABB(0);
    for (b2Fixture* f = body->GetFixtureList()->GetNext(); f; f = f->GetNext()) box.Combine(f->GetAABB(0));
    Query(*world_, box, [&](b2Fixture* g) {
      if (!g->IsSensor()) return;  // solid against solid: no report between bodies that are not dynamic
      b2Body* other = g->GetBody();
      for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        if (!b2TestOverlap(f->GetAABB(0), g->GetAABB(0))) continue;
        if (b2TestOverlap(f->GetShape(), 0, g->GetShape(), 0, body->GetTransform(), other->GetTransform()))
          now.push_back({f, g});
      }
    });
  }
  std::sort(now.begin(), now.end());
  now.erase(std::unique(now.begin(), now.end()), now.end());
  std::vector<std::pair<b2Fixture*, b2Fixture*>> ended, begun;
  std::set_difference(manual_.begin(), manual_.end(), now.begin(), now.end(), std::back_inserter(ended));
  std::set_difference(now.begin(), now.end(), manual_.begin(), manual_.end(), std::back_inserter(begun));
  manual_ = std::move(now);
  for (auto& [f, g] : ended) OnManual(f, g, false);
  for (auto& [f, g] : begun) OnManual(f, g, true);
}

// Triggers that move with a rigid body sit on a disabled holder, outside Box2D's broad phase, and are met here.
// Box2D pairs each fixture whose box moved with every fixture that box overlaps, those of its own body
// included (it drops them only then); a carried stack, whose boxes lie on top of each other on the ground,
// made each step of a walk cost the square of the stack's height. Here each body's triggers are tested against
// what one query over their union finds, and against other bodies' triggers, so the cost grows with the
// triggers and what lies around them. The test runs where Box2D tests its contacts (before the step moves the
// bodies), and new pairs are reported in the order found: bodies, then each body's fixtures, then the tree's.
void PhysicsWorld::BodyTriggerOverlaps() {
  struct Held {
    b2Fixture* f;
    b2AABB box;
  };
  struct Group {
    b2Body* body;
    size_t from, to;
    b2AABB box;
  };
  std::vector<Held> held;
  std::vector<Group> groups;
  for (Rigidbody* rb : bodies_) {
    b2Body* holder = rb->triggerHolder_;
    if (!holder || !holder->GetFixtureList() || !rb->body_) continue;
    const b2Transform& xf = rb->body_->GetTransform();
    Group g{rb->body_, held.size(), held.size(), {}};
    for (b2Fixture* f = holder->GetFixtureList(); f; f = f->GetNext()) {
      b2AABB box;
      f->GetShape()->ComputeAABB(&box, xf, 0);
      if (g.to == g.from)
        g.box = box;
      else
        g.box.Combine(box);
      held.push_back({f, box});
      ++g.to;
    }
    groups.push_back(g);
  }
  std::vector<std::pair<b2Fixture*, b2Fixture*>> now;
  for (size_t gi = 0; gi < groups.size(); ++gi) {
    const Group& group = groups[gi];
    const b2Transform& xf = group.body->GetTransform();
    Query(*world_, group.box, [&](b2Fixture* other) {
      b2Body* body = other->GetBody();
      if (body == group.body) return;
      const b2AABB& box = other->GetAABB(0);
      for (size_t i = group.from; i < group.to; ++i)
        if (b2TestOverlap(held[i].box, box) &&
            b2TestOverlap(held[i].f->GetShape(), 0, other->GetShape(), 0, xf, body->GetTransform()))
          now.push_back({held[i].f, other});
    });
    for (size_t gj = gi + 1; gj < groups.size(); ++gj) {
      const Group& o = groups[gj];
      if (!b2TestOverlap(group.box, o.box)) continue;
      const b2Transform& oxf = o.body->GetTransform();
      for (size_t i = group.from; i < group.to; ++i)
        for (size_t j = o.from; j < o.to; ++j)
          if (b2TestOverlap(held[i].box, held[j].box) &&
              b2TestOverlap(held[i].f->GetShape(), 0, held[j].f->GetShape(), 0, xf, oxf))
            now.push_back(std::minmax(held[i].f, held[j].f));  // the same key whichever body comes first
    }
  }
  // Most steps find the pairs of the step before, in the same order: nothing began or ended.
  if (now == bodyTriggerPairs_) return;
  // The pairs of the step before were sorted then (bodyTriggerSorted_): only the new ones are sorted now.
  std::vector<std::pair<b2Fixture*, b2Fixture*>> nowSorted = now;
  std::sort(nowSorted.begin(), nowSorted.end());
  const auto& beforeSorted = bodyTriggerSorted_;
  std::vector<std::pair<b2Fixture*, b2Fixture*>> ended, begun;
  for (const auto& p : bodyTriggerPairs_)
    if (!std::binary_search(nowSorted.begin(), nowSorted.end(), p)) ended.push_back(p);
  for (const auto& p : now)
    if (!std::binary_search(beforeSorted.begin(), beforeSorted.end(), p)) begun.push_back(p);
  bodyTriggerPairs_ = std::move(now);
  bodyTriggerSorted_ = std::move(nowSorted);
  for (auto& [f, g] : ended) OnManual(f, g, false);
  for (auto& [f, g] : begun) OnManual(f, g, true);
}

// Calls f(fixture, transform) for each trigger held off the broad phase whose body's held triggers may reach into
// `near`, with the pose of the body it moves with.
template <class F>
void PhysicsWorld::ForEachHeld(const b2AABB& near, F f) {
  for (Rigidbody* rb : bodies_) {
    if (!rb->triggerHolder_ || !rb->body_ || !rb->triggerHolder_->GetFixtureList()) continue;
    if (rb->heldBoundsDirty_) {
      b2Transform identity;
      identity.SetIdentity();
      b2AABB local;
      bool first = true;
      for (b2Fixture* h = rb->triggerHolder_->GetFixtureList(); h; h = h->GetNext()) {
        b2AABB box;
        h->GetShape()->ComputeAABB(&box, identity, 0);
        if (first)
          local = box;
        else
          local.Combine(box);
        first = false;
      }
      rb->heldBounds_[0] = local.lowerBound.x;
      rb->heldBounds_[1] = local.lowerBound.y;
      rb->heldBounds_[2] = local.upperBound.x;
      rb->heldBounds_[3] = local.upperBound.y;
      rb->heldBoundsDirty_ = false;
    }
    const b2Transform& xf = rb->body_->GetTransform();
    // The local box turned with the body, boxed again: a little larger than the shapes, never smaller.
    b2AABB world;
    world.lowerBound = world.upperBound = b2Mul(xf, b2Vec2(rb->heldBounds_[0], rb->heldBounds_[1]));
    for (b2Vec2 corner : {b2Vec2(rb->heldBounds_[2], rb->heldBounds_[1]), b2Vec2(rb->heldBounds_[0], rb->heldBounds_[3]),
                          b2Vec2(rb->heldBounds_[2], rb->heldBounds_[3])}) {
      b2Vec2 p = b2Mul(xf, corner);
      world.lowerBound = b2Min(world.lowerBound, p);
      world.upperBound = b2Max(world.upperBound, p);
    }
    if (!b2TestOverlap(world, near)) continue;
    for (b2Fixture* h = rb->triggerHolder_->GetFixtureList(); h; h = h->GetNext()) f(h, xf);
  }
}

// --- queries -------------------------------------------------------------------------------------------

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float length) {
  std::vector<RaycastHit> hits;
  Vec3 d = direction.normalized();
  if (d == Vec3::zero() || !Finite(d) || !Finite(origin) || !(length > 0)) return hits;
  SyncForQuery();
  float len = std::isfinite(length) ? std::min(length, kFarRay) : kFarRay;
  auto add = [&](Collider* c, float distance, const Vec3& normal) {
    for (auto& h : hits)
      if (h.collider == c) {
        if (distance < h.distance) {
          h.distance = distance;
          h.normal = normal;
        }
        return;
      }
    RaycastHit h;
    h.collider = c;
    h.distance = distance;
    h.normal = normal;
    hits.push_back(h);
  };
  b2Vec2 p1 = ToPlane(origin);
  if (d.x * d.x + d.z * d.z < 1e-8f) {
    // Straight up or down: the colliders under (or over) the origin, met at their bounds' height.
    b2AABB box;
    box.lowerBound = p1 - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = p1 + b2Vec2(1e-4f, 1e-4f);
    auto under = [&](b2Fixture* f, const b2Transform& xf) {
      if (!f->GetShape()->TestPoint(xf, p1)) return;
      Collider* c = ColliderOf(f);
      Bounds bb = c->bounds();
      float lo = bb.min().y, hi = bb.max().y;
      float distance;
      if (d.y < 0) {
        if (origin.y < lo) return;
        distance = std::max(0.0f, origin.y - hi);
      } else {
        if (origin.y > hi) return;
        distance = std::max(0.0f, lo - origin.y);
      }
      if (distance <= len) add(c, distance, Vec3::zero());
    };
    Query(*world_, box, [&](b2Fixture* f) { under(f, f->GetBody()->GetTransform()); });
    ForEachHeld(box, under);
  } else {
    struct Cast : b2RayCastCallback {
      std::function<void(b2Fixture*, const b2Vec2&, float)> on;
      float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2& normal, float fraction) override {
        on(f, normal, fraction);
        return 1;  // keep going: every hit is wanted
      }
    } cast;
    cast.on = [&](b2Fixture* f, const b2Vec2& n, float fraction) { add(ColliderOf(f), fraction * len, {n.x, 0, n.y}); };
    // Box2D aborts on a segment that has no length as a float (a tiny ray, or one far out where a float
    // cannot tell its ends apart); such a ray meets only shapes it starts in, and those do not count.
    b2Vec2 p2 = p1 + len * b2Vec2(d.x, d.z);
    if ((p2 - p1).LengthSquared() > 0) {
      world_->RayCast(&cast, p1, p2);
      b2RayCastInput in;
      in.p1 = p1;
      in.p2 = p2;
      in.maxFraction = 1;
      b2AABB along;
      along.lowerBound = b2Min(p1, p2);
      along.upperBound = b2Max(p1, p2);
      ForEachHeld(along, [&](b2Fixture* f, const b2Transform& xf) {
        b2RayCastOutput out;
        if (f->GetShape()->RayCast(&out, in, xf, 0)) cast.on(f, out.normal, out.fraction);
      });
    }
  }
  for (auto& h : hits) {
    h.point = origin + d * h.distance;
    h.gameObject = h.collider->gameObject();
    h.transform = h.collider->transform();
    h.rigidbody = h.collider->attachedTo_;
  }
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius) {
  std::vector<Collider*> out;
  if (!Finite(center) || !std::isfinite(radius)) return out;
  SyncForQuery();
  b2CircleShape circle;
  circle.m_p = ToPlane(center);
  circle.m_radius = std::max(radius, 0.0f);
  b2Transform identity;
  identity.SetIdentity();
  b2AABB box;
  circle.ComputeAABB(&box, identity, 0);
  auto touch = [&](b2Fixture* f, const b2Transform& xf) {
    Collider* c = ColliderOf(f);
    if (std::find(out.begin(), out.end(), c) != out.end()) return;
    if (b2TestOverlap(&circle, 0, f->GetShape(), 0, identity, xf)) out.push_back(c);
  };
  Query(*world_, box, [&](b2Fixture* f) { touch(f, f->GetBody()->GetTransform()); });
  ForEachHeld(box, touch);
  return out;
}
