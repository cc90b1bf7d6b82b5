#pragma once
// The framework's walking character: steered by the joystick relative to the camera, it moves its own node
// forward (so walls stop it through its dynamic body), speeds up and slows down linearly, and tells its
// animator whether it walks and whether it carries. The oil game's player is PlayerOil.
#include "core/StoredValue.h"
#include "framework/base/products/IStacker.h"
#include "platform/anim/Animator.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

namespace Velmor::Engines::Dravik::Base {

class Player : public Behaviour, public IStacker {
  REFLECT(Player, Behaviour)
 public:
  static constexpr const char* kPositionKey = "PlayerPosition";
  static const StoredKey kPositionForm;

  Ref<Animator> animator;
  Ref<Rigidbody> rbody;
  // The game has one joystick (Input); this says whether this character obeys it.
  bool joystick = false;
  bool permanentPosition = false;
  float speed = 4;
  float currentSpeed = 0;
  float acceleration = 3;
  float angle = 0;

  // The stored world position ("PlayerPosition", a {"x","y","z"} record); the default when it is missing,
  // unreadable or off the level's ground (PlayArea).
  virtual Vec3 permanetPosition();
  virtual void setPermanetPosition(const Vec3& position);

  void Awake() override;
  void Start() override;
  void OnApplicationFocus(bool hasFocus) override;
  void Update() override;
  // Carrying pose (animation layer 1) on while the container holds an item.
  void SetStackState(ProductContainerBase* _container) override;

  // The joystick's direction this frame; (0, 0) for a character that does not obey it.
  Vec2 joystickDirection() const;

  // What vehicles and pads ask of the character (the oil player has them): the guidance arrow's target (null
  // hides it) and the joystick switch.
  virtual void SetArrowTarget(Transform*) {}
  virtual void EnableJoystick() {}
  virtual void DisableJoystick() {}

  // Shared by both players' frame hooks.
  static bool NoInput(Vec2 direction) { return direction.x * direction.x + direction.y * direction.y < 1e-10f; }
  static float TargetHeading(Vec2 direction);

  // Turning is tuned at 60 frames per second, where a frame closes 15 / 60 of the angle still to turn. Other
  // rates close the share that gives the same heading after the same time.
  static constexpr float kTurnFrame = 1.0f / 60.0f;
  static constexpr float kTurnShare = 15.0f * kTurnFrame;
  // The share of the remaining angle that a frame of dt seconds closes (kTurnShare at 60 fps).
  static float TurnShare(float dt);

 protected:
  float Angle() const { return angle; }
  void setAngle(float a) { angle = a; }

  Vec3 ReadStoredPosition(const Vec3& fallback);
  void MoveToStoredPosition();
  void SpeedUp(float dt);
  void SlowDown(float dt);
  // Forward along the node's own axis by currentSpeed * dt; "Speed" 1.
  void Step(float dt);
  void SetWalking(bool walking);
  // Heading is the joystick angle (0 right, 90 up); the camera's yaw turns it into the world.
  void Face(float heading);
  Animator* animatorOrOwn();

 private:
  mutable StoredText _position{kPositionForm, Stored::Global(this)};
};

}  // namespace Velmor::Engines::Dravik::Base
