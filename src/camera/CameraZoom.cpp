/*
 * Keeps two zooms: the chosen one, synced with the settings, and the shown one, which eases after
 * it and is written to the live shots each frame. Start must run first so both begin equal and the
 * level opens without a zoom movement.
 */
#include "camera/CameraZoom.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/VirtualCamera.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/math/Math.h"
#include "platform/store/KeyValueStore.h"
#include "platform/time/Time.h"

REGISTER_TYPE(CameraZoom) {
  t.Field("closest", &CameraZoom::closest);
  t.Field("farthest", &CameraZoom::farthest);
  t.Field("step", &CameraZoom::step);
  t.Field("easeSeconds", &CameraZoom::easeSeconds);
  t.Field("zoom", &CameraZoom::zoom);
}

float CameraZoom::ZoomedBy(float notches) const {
  // The negative exponent makes positive notches shrink the distance: from 1 with step 1.15, one
  // notch gives about 0.87.
  float z = zoom * std::pow(step, -notches);
  return std::clamp(z, std::min(closest, farthest), std::max(closest, farthest));
}

void CameraZoom::Start() {
  if (!Settings::Has(kZoomSetting.key) && Store::Get().HasKey(kZoomKey)) {
    float stored = Store::Get().GetFloat(kZoomKey, 1);
    if (std::isfinite(stored))
      Settings::Set(kZoomSetting, stored);
    else
      Log::Warning("[CAMERA] zoom: the saved value is not a number; the level's view (1) is used");
  }
  zoom = Settings::Get(kZoomSetting);
  zoom = ZoomedBy(0);
  shown_ = zoom;
}

void CameraZoom::Update() {
  float notches = Input::scroll();
  if (Input::GetKeyDown(KeyCode::Plus)) notches += 1;
  if (Input::GetKeyDown(KeyCode::Minus)) notches -= 1;
  // The settings page may have moved it.
  float chosen = Settings::Get(kZoomSetting);
  if (chosen != zoom) {
    zoom = chosen;
    // Zero notches only clamps; the setting itself keeps its out-of-range value.
    zoom = ZoomedBy(0);
  }
  if (notches != 0 && step > 1) {
    float z = ZoomedBy(notches);
    if (z != zoom) {
      zoom = z;
      Settings::Set(kZoomSetting, zoom);
    }
  }
  float dt = Time::unscaledDeltaTime();
  // The gap shrinks by elapsed time, not by frame count: halfway through easeSeconds a tenth of it
  // is left.
  shown_ = easeSeconds > 0 ? zoom + (shown_ - zoom) * std::pow(0.01f, dt / easeSeconds) : zoom;
  if (std::fabs(shown_ - zoom) < 1e-4f) shown_ = zoom;
  for (VirtualCamera* v : VirtualCamera::AllLive(gameObject()->scene())) v->distanceScale = shown_;
}
