#pragma once
// Frame time as the game reads it. The scene's frame driver writes it; game code only reads it
// (and sets the time scale and target frame rate).
#include <cstdint>
#include <functional>

class Time {
 public:
  // Scaled time of this frame (inside a fixed step: the fixed delta).
  static float deltaTime() { return S().inFixedStep ? S().fixedDeltaTime : S().deltaTime; }
  static float unscaledDeltaTime() { return S().unscaledDeltaTime; }
  static float time() { return static_cast<float>(timePrecise()); }
  // Game time in double precision: a float sum of frame deltas drifts after a few hours of play.
  static double timePrecise() { return S().inFixedStep ? S().fixedTime : S().time; }
  static float unscaledTime() { return static_cast<float>(S().unscaledTime); }
  static float fixedTime() { return static_cast<float>(S().fixedTime); }
  static float fixedDeltaTime() { return S().fixedDeltaTime; }
  // A step that is not a positive number is refused (logged); the step stays as it was.
  static void setFixedDeltaTime(float v);
  // Real seconds since start-up (in fixed-delta runs: the sum of unscaled deltas, so runs repeat).
  static double realtimeSinceStartup();
  static float timeScale() { return S().timeScale; }
  // Clamped to 0..kMaxTimeScale; NaN is refused and the scale stays as it was (both logged).
  static void setTimeScale(float v);
  static int frameCount() { return S().frameCount; }
  static int targetFrameRate() { return S().targetFrameRate; }
  static void setTargetFrameRate(int fps) { S().targetFrameRate = fps; }
  static bool inFixedTimeStep() { return S().inFixedStep; }
  static constexpr int kMaxFixedStepsPerFrame = 8;
  static constexpr float kMaxTimeScale = 100;

  // Driver side -------------------------------------------------------------------------------------
  struct State {
    float deltaTime = 0, unscaledDeltaTime = 0;
    double time = 0, unscaledTime = 0, fixedTime = 0;
    float fixedDeltaTime = 0.02f, timeScale = 1;
    double realtime = 0;
    int frameCount = 0, targetFrameRate = -1;
    bool inFixedStep = false;
    bool useWallClock = false;  // window build: real time from the clock
  };
  static State& S();
  static void Reset();
  // Starts a frame with the given unscaled delta (seconds); a negative or non-finite delta counts as 0.
  static void BeginFrame(float unscaledDelta);
};

// The device clock (seconds since the Unix epoch) for rules that care about calendar time; injectable
// so tests can move it.
class Clock {
 public:
  static double Now();
  static void SetSource(std::function<double()> source);  // empty: the system clock
};
