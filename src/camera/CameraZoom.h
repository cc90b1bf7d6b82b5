#pragma once
// The player's zoom of the view. The mouse wheel and + / - bring the view closer (wheel up, +) or take it
// farther (wheel down, -) by a factor `step` a notch or a press, between `closest` and `farthest`: scales of every
// shot's own framing distance, so 1 is the level's view. The chosen zoom is remembered in the save under
// "camera_zoom" (a value that is not a number reads as 1, one out of range is brought into it) and the view eases
// to it in about `easeSeconds` of real time. Every live shot (the player's camera, zone views, flights, the
// vehicles' cameras) frames at the shown zoom through VirtualCamera::distanceScale.
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

class CameraZoom : public Behaviour {
  REFLECT(CameraZoom, Behaviour)
 public:
  static constexpr const char* kZoomKey = "camera_zoom";

  float closest = 0.6f;
  float farthest = 1.5f;
  float step = 1.15f;        // above 1
  float easeSeconds = 0.25f;  // 99 % of the way; 0 jumps
  // The chosen zoom (read from the save at start).
  float zoom = 1;

  void Start() override;
  void Update() override;
  // The zoom on screen this frame, easing toward `zoom`.
  float shownZoom() const { return shown_; }
  // `zoom` after `notches` (positive: closer), within the limits.
  float ZoomedBy(float notches) const;

 private:
  float shown_ = 1;
};
