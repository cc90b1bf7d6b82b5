#pragma once
// Turns the robotic arm's pivot with its animation: in the "Working" cycle the arm heads for the in-hole
// container until grabTime (the "Grab" event), for the production line until releaseTime ("Release"), then
// back; otherwise it rests. It eases towards its heading at a rate of 6 per second. The window shows the arm's animator through this pose.
#include "platform/anim/Animator.h"

class ArmSwing : public Behaviour {
  REFLECT(ArmSwing, Behaviour)
 public:
  Ref<Animator> animator;
  Ref<Transform> pivot;
  // Yaws in degrees and times in seconds of the working cycle.
  float restYaw = 0;
  float grabYaw = 270;
  float releaseYaw = 30;
  float grabTime = 0.9f;
  float releaseTime = 2.1f;
  float cycleLength = 3;

  // The yaw the pivot heads for `t` seconds into the working cycle.
  float YawAt(float t) const;
  void LateUpdate() override;

  // An arm's hand routine, once a second: the working cycle starts ("OpenTrigger") while there is `work`, and
  // ends ("CloseTrigger", at the end of a cycle) once there is none and the hand is empty. `playing` is the
  // arm's flag of a running cycle.
  static void SteerCycle(bool work, bool handEmpty, bool& playing, Animator* animator);
};
