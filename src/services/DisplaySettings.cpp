/*
 * Lowers the rendering resolution once at start on screens wider than the cap, and switches the
 * time scale for a scene control.
 */
#include "services/DisplaySettings.h"

#include "platform/display/Screen.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"

REGISTER_TYPE(ResolutionLimitter) { t.Field("_maxWidth", &ResolutionLimitter::_maxWidth); }
REGISTER_TYPE(SlowmoToggler) { t.Method("Slowmo", &SlowmoToggler::SlowmoLevel); }

void ResolutionLimitter::Start() {
  int w = Screen::width(), h = Screen::height();
  // A cap of zero or less turns the limit off. Past this line the width is positive, so the
  // division is defined.
  if (w <= _maxWidth || h <= 0 || _maxWidth <= 0) return;
  // floor(maxWidth / (w / h)) in integers: 1440 x 3200 capped at 1080 is 2400 exactly, not 2399.
  int height = static_cast<int>(static_cast<long long>(_maxWidth) * h / w);
  Screen::SetResolution(_maxWidth, height, FullScreenMode::FullScreenWindow);
  Log::Info("RESOLUTION set to: {0} : {1}", _maxWidth, height);
}

void SlowmoToggler::Slowmo(bool slowmo) { Time::setTimeScale(slowmo ? 0.25f : 1.0f); }
