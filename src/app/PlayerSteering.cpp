#include "app/PlayerSteering.h"

#include <cmath>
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
}  // namespace PlayerSteering
