#include "app/PlayerSteering.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "core/SceneUtility.h"
#include "platform/camera/CameraRig.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "framework/base/actors/Player.h"

namespace PlayerSteering {
namespace {
constexpr float kDegrees = 180 / std::numbers::pi_v<float>;
constexpr float kBlockedSeconds = 0.5f;   // moved less than kBlockedDistance in this time: pushing against something
constexpr float kBlockedDistance = 0.3f;
constexpr float kSidestepSeconds = 1.8f;  // turning takes most of the first second: the player turns slowly
constexpr float kLookAround = 4.0f;       // a way out must be free this far
constexpr float kLookAhead = 3.0f;        // solid things nearer than this straight ahead are walked round
constexpr float kLookEvery = 0.1f;
constexpr float kHalfWidth = 0.5f;        // the player's radius and a little
constexpr int kBlocksPerSide = 2;
constexpr float kProgressSeconds = 4.0f;  // no nearer by kProgressDistance in this time: walk out of it
constexpr float kProgressDistance = 1.0f;
}

Vec2 Towards(Velmor::Engines::Dravik::Base::Player* p, const Vec3& from, const Vec3& to) {
  float dx = to.x - from.x, dz = to.z - from.z;
  float distance = std::sqrt(dx * dx + dz * dz);
  float wanted = std::atan2(dx, dz) * kDegrees;  // world yaw towards the target
  float off = std::fabs(Mathf::DeltaAngle(p->transform()->eulerAngles().y, wanted));
  if (off > 60 && p->currentSpeed > 1 && distance < 2 * p->currentSpeed) return {0, 0};
  // Facing = 90 - stick angle + camera yaw, so the stick angle is 90 + camera yaw - wanted.
  float stick = (90 + CameraRig::MainYaw() - wanted) / kDegrees;
  return {std::cos(stick), std::sin(stick)};
}

bool InsideTrigger(const Vec3& point, GameObject* target) {
  for (Collider* c : Physics::OverlapSphere(point, 0.01f))
    if (c->isTrigger && c->gameObject() == target) return true;
  return false;
}

bool Arrived(const Vec3& point, GameObject* target) {
  return VectorExtensions::DistanceXZ(point, target->transform()->position()) <= 0.5f || InsideTrigger(point, target);
}

void Walker::Reset() {
  blocked_ = sidestep_ = look_ = noProgress_ = 0;
  best_ = std::numeric_limits<float>::max();
  detour_ = false;
  blocks_ = 0;
  lastAt_ = Vec3{1e9f, 0, 1e9f};
}

namespace {
// Whether the ground ahead of the player along `dir` is free of solid colliders for `length`, over the
// player's width (a ray down the middle and one along each side; triggers, the player and what it carries do
// not count).
bool Free(Velmor::Engines::Dravik::Base::Player* p, const Vec3& from, const Vec3& dir, float length) {
  for (float side : {0.0f, -kHalfWidth, kHalfWidth}) {
    Vec3 origin{from.x + side * dir.z, 0.5f, from.z - side * dir.x};
    for (const RaycastHit& hit : Physics::RaycastAll(origin, dir, length)) {
      if (!hit.collider || hit.collider->isTrigger || !hit.gameObject) continue;
      if (hit.gameObject->transform()->IsChildOf(p->transform())) continue;
      return false;
    }
  }
  return true;
}

Vec3 Turned(const Vec3& v, float degrees) {
  float a = degrees / kDegrees, c = std::cos(a), s = std::sin(a);
  return Vec3{v.x * c + v.z * s, 0, -v.x * s + v.z * c};
}
}  // namespace

Vec3 Walker::FreeWay(Velmor::Engines::Dravik::Base::Player* p, const Vec3& from, const Vec3& way, float length,
                     bool backwardsToo) {
  // The free direction nearest the way, this side first.
  for (float a : {30.f, 60.f, 90.f, 120.f, 150.f}) {
    if (a > 90 && !backwardsToo) break;
    if (Free(p, from, Turned(way, side_ * a), length)) return Turned(way, side_ * a);
    if (Free(p, from, Turned(way, -side_ * a), length)) return Turned(way, -side_ * a);
  }
  return Turned(way, 180);
}

Vec2 Walker::Towards(Velmor::Engines::Dravik::Base::Player* p, const Vec3& from, const Vec3& to, float dt) {
  if (sidestep_ > 0) {
    sidestep_ -= dt;
    return PlayerSteering::Towards(p, from, Vec3{from.x + 3 * way_.x, from.y, from.z + 3 * way_.z});
  }
  float dx = to.x - from.x, dz = to.z - from.z, d = std::sqrt(dx * dx + dz * dz);
  Vec3 way = d > 0 ? Vec3{dx / d, 0, dz / d} : Vec3{0, 0, 1};
  // Getting no nearer for a while (boxed in between a car and a pump, say, or walking round in a circle): a
  // longer walk the way that is free, to the other side.
  if (d < best_ - kProgressDistance) {
    best_ = d;
    noProgress_ = 0;
  } else if ((noProgress_ += dt) >= kProgressSeconds) {
    noProgress_ = 0;
    best_ = d;
    side_ = -side_;
    blocks_ = 0;
    way_ = FreeWay(p, from, way, kLookAround, true);
    sidestep_ = 2 * kSidestepSeconds;
    return PlayerSteering::Towards(p, from, Vec3{from.x + 3 * way_.x, from.y, from.z + 3 * way_.z});
  }
  if ((blocked_ += dt) >= kBlockedSeconds) {
    if (VectorExtensions::DistanceXZ(from, lastAt_) < kBlockedDistance) {
      // Stuck all the same: out the way that is free, backwards too (out of a pocket such as the kiosk's).
      if (++blocks_ > kBlocksPerSide) side_ = -side_, blocks_ = 1;
      way_ = FreeWay(p, from, way, kLookAround, true);
      sidestep_ = kSidestepSeconds;
    } else {
      blocks_ = 0;
    }
    blocked_ = 0;
    lastAt_ = from;
  }
  // Something solid straight ahead: round it, along the nearest free direction (looked for ten times a second).
  if ((look_ -= dt) <= 0) {
    look_ = kLookEvery;
    float ahead = std::min(kLookAhead, d - 0.5f);
    detour_ = ahead > 0 && !Free(p, from, way, ahead);
    if (detour_) heading_ = FreeWay(p, from, way, kLookAhead, false);
  }
  if (detour_) return PlayerSteering::Towards(p, from, Vec3{from.x + 3 * heading_.x, from.y, from.z + 3 * heading_.z});
  return PlayerSteering::Towards(p, from, to);
}
}  // namespace PlayerSteering
