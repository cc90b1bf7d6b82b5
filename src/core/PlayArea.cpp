/*
 * Tracks the level's current ground and tests positions against it, falling back to a fixed box
 * around the origin when there is none.
 */
#include "core/PlayArea.h"

#include <cmath>
#include <fmt/format.h>


REGISTER_TYPE(PlayArea) { t.Field("size", &PlayArea::size); }

void PlayArea::Awake() { current_ = this; }

void PlayArea::OnDestroy() {
  // Another area may have woken since and taken over; destroying the older one must not clear it.
  if (current_.get() == this) current_ = nullptr;
}

bool PlayArea::Holds(const Vec3& p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  PlayArea* area = current_.get();
  if (!area) return std::fabs(p.x) <= kNoAreaReach && std::fabs(p.y) <= kNoAreaReach && std::fabs(p.z) <= kNoAreaReach;
  Vec3 c = area->transform()->position();
  // With size.x 120 centred on 0, x = 65 still passes and 65.5 does not.
  return std::fabs(p.x - c.x) <= area->size.x / 2 + kMargin && std::fabs(p.z - c.z) <= area->size.z / 2 + kMargin &&
         std::fabs(p.y - c.y) <= kHeight;
}

std::string PlayArea::Source() {
  PlayArea* area = current_.get();
  if (!area) return fmt::format("a position within {0} m of the origin", kNoAreaReach);
  Vec3 c = area->transform()->position();
  return fmt::format("the level's ground (x {0}..{1}, z {2}..{3}) and {4} m", c.x - area->size.x / 2,
                     c.x + area->size.x / 2, c.z - area->size.z / 2, c.z + area->size.z / 2, kMargin);
}
