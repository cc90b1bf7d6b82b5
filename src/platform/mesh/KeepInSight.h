#pragma once
// An object the view keeps in sight (the player): whatever the camera would see in front of it, a roof, a tall
// stack or a sign, is drawn faded while it stands in the way. Lines of sight run from the camera to three points
// of the object (a quarter, 0.6 and all of `height` above its position); a renderer whose world box one of them
// enters before it comes within `clearance` of the point is drawn at `fadedAlpha` at most, and so is a world sign
// drawn over one of the points. Renderers on the object itself and below it never fade. The fading is the
// window's (ScenePresentation, UiPainter); the game only places this.
#include <array>

#include "platform/math/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Component.h"

class KeepInSight : public Behaviour {
  REFLECT(KeepInSight, Behaviour)
 public:
  float height = 1.8f;      // units above the position
  float clearance = 0.6f;   // units before a sight point where nothing counts as in the way
  float fadedAlpha = 0.3f;  // 0..1

  // The points the lines of sight go to, lowest first.
  std::array<Vec3, 3> SightPoints() const;
};

// True when the segment from `from` to `to` enters `box` before it comes within `clearance` of `to`.
bool HidesPoint(const Bounds& box, const Vec3& from, const Vec3& to, float clearance);
