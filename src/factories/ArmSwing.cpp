/*
 * Each frame the animator's state and time pick a yaw, and the pivot turns part of the way to it,
 * so the animation sets the timing. SteerCycle is separate: it sets the triggers that open and
 * close a cycle, with the caller keeping the flag between calls.
 */
#include "factories/ArmSwing.h"

#include <cmath>

#include "platform/time/Time.h"

namespace {
float LerpYaw(float a, float b, float t) {
  // From 350 to 10: fmod(200, 360) - 180 = 20, not -340.
  float d = std::fmod(b - a + 540.0f, 360.0f) - 180.0f;  // the short way round
  float s = Mathf::Clamp01(t);
  return a + d * s;
}
}  // namespace

float ArmSwing::YawAt(float t) const {
  float len = cycleLength > 0 ? cycleLength : 1;
  // Time past one cycle wraps: with length 3, t = 4 reads as 1 and gives releaseYaw.
  t = std::fmod(std::max(t, 0.0f), len);
  return t >= grabTime && t < releaseTime ? releaseYaw : grabYaw;
}

void ArmSwing::LateUpdate() {
  Animator* a = animator.get();
  Transform* p = pivot.get();
  if (!a || !p) return;
  float target = a->IsInState("Working") ? YawAt(a->currentStateTime()) : restYaw;
  // The same ease at any frame rate: the share left after t seconds is exp(-6 t).
  float yaw = LerpYaw(p->localEulerAngles().y, target, 1 - std::exp(-6 * Time::deltaTime()));
  p->setLocalEulerAngles(Vec3{0, yaw, 0});
}
void ArmSwing::SteerCycle(bool work, bool handEmpty, bool& playing, Animator* animator) {
  if (work) {
    // The flag keeps a running cycle from being triggered again.
    if (playing) return;
    playing = true;
    if (animator) animator->SetTrigger("OpenTrigger");
  } else if (playing && handEmpty) {
    playing = false;
    if (animator) animator->SetTrigger("CloseTrigger");
  }
}

REGISTER_TYPE(ArmSwing) {
  t.Field("animator", &ArmSwing::animator);
  t.Field("pivot", &ArmSwing::pivot);
  t.Field("restYaw", &ArmSwing::restYaw);
  t.Field("grabYaw", &ArmSwing::grabYaw);
  t.Field("releaseYaw", &ArmSwing::releaseYaw);
  t.Field("grabTime", &ArmSwing::grabTime);
  t.Field("releaseTime", &ArmSwing::releaseTime);
  t.Field("cycleLength", &ArmSwing::cycleLength);
}
