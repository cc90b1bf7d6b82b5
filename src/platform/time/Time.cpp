/*
 * Keeps one shared set of frame-time values, which BeginFrame advances from a raw delta and the
 * current time scale. Bad input is clamped, refused or zeroed before it is stored, because a NaN
 * added to a running total would stay there. Clock is separate: it answers calendar time from a
 * replaceable source.
 */
#include "platform/time/Time.h"

#include <chrono>
#include <cmath>

#include "platform/log/Log.h"

namespace {
// Taken when the program loads, so real time counts from start-up, not from the first question.
const auto kStartup = std::chrono::steady_clock::now();
}  // namespace

Time::State& Time::S() {
  static State s;
  return s;
}

// Also puts the time scale back to 1 and useWallClock to false; kStartup is untouched.
void Time::Reset() { S() = State{}; }

void Time::setTimeScale(float v) {
  // Game code may set the scale every frame from a tuning value: one warning per bad value.
  static float lastRefused = 0;
  static bool refusedNaN = false;
  float scale = v;
  if (std::isnan(v)) {
    if (!refusedNaN) Log::Warning("Time scale NaN refused; it stays {0}", S().timeScale);
    refusedNaN = true;
    return;
  }
  refusedNaN = false;
  if (v < 0) scale = 0;
  if (v > kMaxTimeScale) scale = kMaxTimeScale;
  if (scale != v && v != lastRefused) Log::Warning("Time scale {0} is out of range; {1} is used", v, scale);
  // 0 is in range, so it can mean "nothing refused": 150, 150 warns once, but 150, 1, 150 warns
  // twice.
  lastRefused = scale != v ? v : 0;
  S().timeScale = scale;
}

void Time::setFixedDeltaTime(float v) {
  // Negated so that NaN, which fails every comparison, is refused too.
  if (!(v > 0) || !std::isfinite(v)) {
    Log::Warning("Fixed time step {0} refused; it stays {1}", v, S().fixedDeltaTime);
    return;
  }
  S().fixedDeltaTime = v;
}

void Time::BeginFrame(float unscaledDelta) {
  State& s = S();
  if (!(unscaledDelta >= 0) || !std::isfinite(unscaledDelta)) {
    Log::Warning("Frame time {0} s is not a duration; the frame counts as 0 s", unscaledDelta);
    unscaledDelta = 0;
  }
  s.unscaledDeltaTime = unscaledDelta;
  // At scale 0.5 a 0.02 s frame adds 0.01 to time but 0.02 to unscaledTime and realtime.
  s.deltaTime = unscaledDelta * s.timeScale;
  s.unscaledTime += unscaledDelta;
  s.time += s.deltaTime;
  s.realtime += unscaledDelta;
  ++s.frameCount;
}

double Time::realtimeSinceStartup() {
  State& s = S();
  if (!s.useWallClock) return s.realtime;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - kStartup).count();
}

namespace {
std::function<double()>& ClockSource() {
  static std::function<double()> f;
  return f;
}
}  // namespace

double Clock::Now() {
  // An empty function tests false and falls through to the system clock.
  if (ClockSource()) return ClockSource()();
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void Clock::SetSource(std::function<double()> source) { ClockSource() = std::move(source); }
