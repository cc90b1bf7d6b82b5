#include "platform/time/Time.h"

#include <chrono>

Time::State& Time::S() {
  static State s;
  return s;
}

void Time::Reset() { S() = State{}; }

void Time::BeginFrame(float unscaledDelta) {
  State& s = S();
  s.unscaledDeltaTime = unscaledDelta;
  s.deltaTime = unscaledDelta * s.timeScale;
  s.unscaledTime += unscaledDelta;
  s.time += s.deltaTime;
  s.realtime += unscaledDelta;
  ++s.frameCount;
}

double Time::realtimeSinceStartup() {
  State& s = S();
  if (!s.useWallClock) return s.realtime;
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

namespace {
std::function<double()>& ClockSource() {
  static std::function<double()> f;
  return f;
}
}  // namespace

double Clock::Now() {
  if (ClockSource()) return ClockSource()();
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void Clock::SetSource(std::function<double()> source) { ClockSource() = std::move(source); }
