#pragma once
// A body that moves on the ground: dynamic (pushed by collisions, moved by its velocity) or kinematic
// (moved only by code). Colliders on its object and below it move with it.
//
// Moving a body from code:
//  - Set `velocity` / `angularVelocity` (dynamic bodies): the physics step moves it and walls stop it.
//  - MovePosition(target): reaches the target in the next physics step by velocity, not by teleport, so a
//    wall in the way stops it; the transform then follows the body.
//  - Moving the transform (Translate, setPosition, tweens): a kinematic body jumps there. A dynamic body
//    moved by less than Physics::sweptMoveLimit since the last step is swept there like MovePosition
//    (a character that walks by moving its own node is stopped by walls); a longer jump is a teleport.
//  - setPosition / setRotation on the body: always a teleport.
// Height (velocity.y, position y) is the transform's business; the body only knows x and z.
#include <vector>

#include "platform/math/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Component.h"

class b2Body;
class Collider;

// Bit values as the level writes them (e.g. 116 = rotation frozen on all axes + position frozen on Y).
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasConstraint(RigidbodyConstraints mask, RigidbodyConstraints flag) {
  return (static_cast<int>(mask) & static_cast<int>(flag)) == static_cast<int>(flag);
}

class Rigidbody : public Behaviour {
  REFLECT(Rigidbody, Behaviour)
 public:
  bool isKinematic = false;
  Vec3 velocity{};         // units per second; y is ignored
  Vec3 angularVelocity{};  // y: yaw rate in radians per second (positive turns +Z towards +X); x, z ignored
  float mass = 1;
  float drag = 0;            // linear damping per second
  float angularDrag = 0.05f;
  // Only FreezePositionX, FreezePositionZ and FreezeRotationY matter on the ground.
  RigidbodyConstraints constraints = RigidbodyConstraints::None;

  void MovePosition(const Vec3& target);
  void MoveRotation(const Quat& target);
  // The body's pose (the transform follows the body after every step).
  Vec3 position() const;
  Quat rotation() const;
  // Teleports.
  void setPosition(const Vec3& p);
  void setRotation(const Quat& q);

  void OnEnable() final;
  void OnDisable() final;

 private:
  friend class PhysicsWorld;
  // Puts back the default of any field Box2D cannot take (not a finite number), with a warning per field.
  void CheckValues();
  int worldIndex_ = -1;
  b2Body* body_ = nullptr;
  // Holds the fixtures of the triggers that move with this body, out of Box2D's broad phase (PhysicsWorld).
  b2Body* triggerHolder_ = nullptr;
  // A box round the held triggers' shapes in the body's own frame (lower x, y, upper x, y), for queries that
  // pass far from the body; worked out again when those shapes change.
  float heldBounds_[4] = {0, 0, 0, 0};
  bool heldBoundsDirty_ = true;
  std::vector<Collider*> colliders_;  // colliders whose fixtures sit on this body (or its trigger holder)
  uint64_t seenVersion_ = 0;
  Vec3 writtenVelocity_{};
  Vec3 writtenAngularVelocity_{};
  float builtMass_ = -1;
  bool massDirty_ = true;
  bool teleport_ = false;
  bool hasMoveTarget_ = false;
  Vec3 moveTarget_{};
  bool hasRotationTarget_ = false;
  Quat rotationTarget_{};
  bool sweeping_ = false;  // this step carries a move; restore the velocity afterwards
  float restoreVx_ = 0, restoreVy_ = 0;
  bool rotated_ = false;  // MoveRotation applied this step (a kinematic body writes its pose back)
  float frozenX_ = 0, frozenY_ = 0;
  int warnedValues_ = 0;  // fields already reported, one bit each
  bool warnedPose_ = false;  // its transform held a pose that is not a finite number
};
