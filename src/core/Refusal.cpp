/*
 * Filters repeated refusals, then gives the haptic, the sound and the optional shake together.
 */
#include "core/Refusal.h"

#include "core/GameSounds.h"
#include "platform/scene/StaticState.h"
#include "platform/services/Haptics.h"
#include "platform/time/Time.h"
#include "platform/tween/Tweens.h"

namespace {
const void* g_place = nullptr;
float g_at = -1e9f;
void Reset() {
  g_place = nullptr;
  g_at = -1e9f;
}
}  // namespace

REGISTER_STATIC(Refusal, StaticLifetime::Run, &Reset);

void Refusal::Signal(Transform* shake, const void* place) {
  float now = Time::unscaledTime();
  // Only the latest place is remembered, so going from A to B and back signals each time, while
  // staying at A waits out the interval.
  if (place == g_place && now - g_at < kRepeatSeconds) return;
  g_place = place;
  g_at = now;
  Haptics::Failure();
  GameSounds::Play("failure");
  if (shake) Tweens::ShakeRotation(shake, 0.25f, Vec3{0, 14, 0}, 12);
}
