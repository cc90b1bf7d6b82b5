#pragma once
// The player's zoom of the view. The mouse wheel and + / - bring the view closer (wheel up, +) or take it
// farther (wheel down, -) by a factor `step` a notch or a press, between `closest` and `farthest`: scales of every
// shot's own framing distance, so 1 is the level's view. The chosen zoom is a player's setting (kZoomSetting in
// the settings file, platform/settings/Settings.h: erasing the save keeps it; the pause menu's settings page sets it
// too, and the view follows). A value that is not a number reads as 1, one out of range is brought into it. A
// save from before the settings file gives its "camera_zoom" once. The view eases to the zoom in about
// `easeSeconds` of real time. Every live shot (the player's camera, zone views, flights, the vehicles' cameras)
// frames at the shown zoom through VirtualCamera::distanceScale.
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/settings/Settings.h"

class CameraZoom : public Behaviour {
  REFLECT(CameraZoom, Behaviour)
 public:
  // The level's `closest` and `farthest` bound it further.
  static constexpr FloatSetting kZoomSetting{"cameraZoom", 1.0f, 0.1f, 10.0f};
  // Where saves before the settings file kept the zoom.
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
