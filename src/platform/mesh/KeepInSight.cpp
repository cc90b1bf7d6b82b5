/*
 * Picks three points of an object that have to stay visible, and tests whether a world box blocks
 * the line from the camera to such a point by clipping the segment against the box one axis at a
 * time.
 */
#include "platform/mesh/KeepInSight.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"

REGISTER_TYPE(KeepInSight) {
  t.Field("height", &KeepInSight::height);
  t.Field("clearance", &KeepInSight::clearance);
  t.Field("fadedAlpha", &KeepInSight::fadedAlpha);
}

std::array<Vec3, 3> KeepInSight::SightPoints() const {
  Vec3 p = transform()->position();
  return {p + Vec3::up() * (height * 0.25f), p + Vec3::up() * (height * 0.6f), p + Vec3::up() * height};
}

bool HidesPoint(const Bounds& box, const Vec3& from, const Vec3& to, float clearance) {
  Vec3 d = to - from;
  float len = d.magnitude();
  if (!(len > clearance)) return false;  // NaN too: no line, nothing in the way
  // Slabs: the part of the segment (0..1) inside the box on each axis.
  float enter = 0, leave = 1 - clearance / len;
  const float o[3] = {from.x, from.y, from.z}, v[3] = {d.x, d.y, d.z};
  const Vec3 mn = box.min(), mx = box.max();
  const float lo[3] = {mn.x, mn.y, mn.z}, hi[3] = {mx.x, mx.y, mx.z};
  // With a length of 10 and a clearance of 0.6, leave starts at 0.94, so a box first entered at
  // 0.95 does not count.
  for (int i = 0; i < 3; ++i) {
    // A line parallel to this axis never crosses its two planes, so it misses unless it starts
    // between them; dividing by v[i] would be useless here.
    if (std::fabs(v[i]) < 1e-7f) {
      if (o[i] < lo[i] || o[i] > hi[i]) return false;
      continue;
    }
    float t0 = (lo[i] - o[i]) / v[i], t1 = (hi[i] - o[i]) / v[i];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}
