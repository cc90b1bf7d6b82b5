#include "framework/base/actors/Player.h"

#include <cmath>
#include <numbers>

#include "core/Lazy.h"
#include "core/PlayArea.h"
#include "framework/base/products/ProductContainerBase.h"
#include "platform/camera/CameraRig.h"
#include "platform/input/Input.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"

namespace Velmor::Engines::Dravik::Base {

const StoredKey Player::kPositionForm{"Player", "", kPositionKey, ""};

Vec3 Player::permanetPosition() { return ReadStoredPosition({-10, 0, 0}); }

void Player::setPermanetPosition(const Vec3& position) { _position.set(ToJson(position).dump()); }

Vec3 Player::ReadStoredPosition(const Vec3& fallback) {
  if (!_position.exists()) return fallback;
  std::string text = _position.get();
  std::string err;
  auto json = ParseJson(text, &err);
  Vec3 p = fallback;
  // On the level's ground (NaN fails the test too): anything beyond is a damaged value that would leave the
  // player outside the edge's wall, falling or lost.
  if (!json || !json->is_object() || !ReadVec3(*json, p) || !PlayArea::Holds(p)) {
    _position.WarnOnce(text, fmt::format("({0}, {1}, {2})", fallback.x, fallback.y, fallback.z),
                       "it is not a position on " + PlayArea::Source());
    return fallback;
  }
  return p;
}

void Player::MoveToStoredPosition() {
  Vec3 p = permanetPosition();
  // Through the body: a restore is a jump, never a walk that a wall could stop.
  if (rbody)
    rbody->setPosition(p);
  else
    transform()->setPosition(p);
}

// A player created later replaces this one as the shared reference.
void Player::Awake() { Lazy::player = this; }

void Player::Start() {
  animator = GetComponent<Animator>();
  rbody = GetComponent<Rigidbody>();
  // The restore has to follow the body lookup above, because it moves the body when there is one
  // and the transform otherwise.
  if (permanentPosition) MoveToStoredPosition();
}

void Player::OnApplicationFocus(bool hasFocus) {
  // Before Start the player still stands at the level's start point, not where the save put it: keep the save.
  if (!hasFocus && permanentPosition && hasStarted()) setPermanetPosition(transform()->position());
}

Vec2 Player::joystickDirection() const { return joystick ? Input::joystick() : Vec2{0, 0}; }

// Degrees counter-clockwise from stick right: (0, 1) gives 90 and (-1, 0) gives 180.
float Player::TargetHeading(Vec2 direction) {
  return std::atan2(direction.y, direction.x) * (180.0f / std::numbers::pi_v<float>);
}

float Player::TurnShare(float dt) {
  if (!(dt > 0)) return 0;
  return 1.0f - std::pow(1.0f - kTurnShare, dt / kTurnFrame);
}

void Player::SpeedUp(float dt) { currentSpeed = Mathf::Clamp(currentSpeed + acceleration * dt, 0.0f, speed); }

void Player::SlowDown(float dt) { currentSpeed = Mathf::Clamp(currentSpeed - acceleration * dt, 0.0f, speed); }

void Player::Step(float dt) {
  transform()->Translate(Vec3::forward() * (currentSpeed * dt));
  SetWalking(true);
}

void Player::SetWalking(bool walking) {
  if (Animator* a = animatorOrOwn()) a->SetFloat("Speed", walking ? 1.0f : 0.0f);
}

// With the stick up (90) the yaw equals the camera's, so the character faces away from it; stick
// right (0) adds 90 degrees.
void Player::Face(float heading) { transform()->setLocalEulerAngles({0, 90 - heading + CameraRig::MainYaw(), 0}); }

Animator* Player::animatorOrOwn() {
  // A container that loads before this component's start already reports its stack.
  if (!animator) animator = GetComponent<Animator>();
  return animator.get();
}

void Player::Update() {
  if (!joystick) return;
  float dt = Time::deltaTime();
  Vec2 dir = joystickDirection();
  if (NoInput(dir)) {
    // Movement ends at once because Step is skipped; the falling currentSpeed only decides how
    // fast the character sets off again. Released at 4 with acceleration 3, it is down to 2.5
    // after half a second.
    SlowDown(dt);
    SetWalking(false);
  } else {
    SpeedUp(dt);
    // LerpAngle goes the shorter way round, so 170 to -170 is a turn of 20 degrees. At 60 fps, a
    // turn from 0 towards 90 reaches 22.5 and then 39.375.
    angle = Mathf::LerpAngle(angle, TargetHeading(dir), TurnShare(dt));
    Step(dt);
  }
  // Runs without input too, so a standing character turns with the camera. Step has already moved
  // the node along its previous facing.
  Face(angle);
}

void Player::SetStackState(ProductContainerBase* _container) {
  Animator* a = animatorOrOwn();
  if (!a) return;
  // A null container counts as carrying nothing and turns the pose off.
  a->SetLayerWeight(1, _container && _container->productCount() > 0 ? 1.0f : 0.0f);
}

}  // namespace Velmor::Engines::Dravik::Base

using Velmor::Engines::Dravik::Base::Player;
REGISTER_TYPE(Player) {
  t.Field("animator", &Player::animator);
  t.Field("rbody", &Player::rbody);
  t.Field("joystick", &Player::joystick);
  t.Field("permanentPosition", &Player::permanentPosition);
  t.Field("speed", &Player::speed);
  t.Field("currentSpeed", &Player::currentSpeed);
  t.Field("acceleration", &Player::acceleration);
  t.Field("angle", &Player::angle);
}
