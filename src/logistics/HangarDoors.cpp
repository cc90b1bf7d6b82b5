/*
 * Slides the door panels by the animator's clock: Awake records where each panel stands shut, and
 * LateUpdate places the panels afresh from there, scaled by openness().
 */
#include "logistics/HangarDoors.h"

#include "platform/math/Math.h"

REGISTER_TYPE(HangarDoors) {
  t.Field("animator", &HangarDoors::animator);
  t.Field("doors", &HangarDoors::doors);
  t.Field("openOffset", &HangarDoors::openOffset);
  t.Field("openSeconds", &HangarDoors::openSeconds);
}

void HangarDoors::Awake() {
  shut_.clear();
  for (auto& d : doors) shut_.push_back(d ? d->localPosition() : Vec3{});
}

float HangarDoors::openness() const {
  const Animator* a = animator.get();
  if (!a || !a->IsInState(kOpenState)) return 0;
  // Also keeps a zero divisor out of the next line. With 2 s, 0.5 s into the state gives 0.25.
  if (openSeconds <= 0) return 1;
  return Mathf::Clamp01(a->currentStateTime() / openSeconds);
}

void HangarDoors::LateUpdate() {
  float s = openness();
  for (size_t i = 0; i < doors.size() && i < shut_.size(); ++i) {
    Transform* d = doors[i].get();
    if (!d) continue;
    Vec3 offset = i < openOffset.size() ? openOffset[i] : Vec3{};
    d->setLocalPosition(shut_[i] + offset * s);
  }
}
