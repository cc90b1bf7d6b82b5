#pragma once
// Haptic feedback: light, medium and heavy taps, success and failure patterns. The window front-end installs
// a sink that plays gamepad rumble; without one (headless, no gamepad) each call is a debug log line.
#include <functional>

enum class HapticKind { Light, Medium, Heavy, Success, Failure };

class Haptics {
 public:
  static void Light() { Play(HapticKind::Light); }
  static void Medium() { Play(HapticKind::Medium); }
  static void Heavy() { Play(HapticKind::Heavy); }
  static void Success() { Play(HapticKind::Success); }
  static void Failure() { Play(HapticKind::Failure); }
  static void Play(HapticKind kind);
  // The sink returns false when it could not play (no gamepad): the call is then logged instead.
  static void SetSink(std::function<bool(HapticKind)> sink);
  // How many times each kind was played since start (tests and scenarios read it).
  static int Count(HapticKind kind);
  static void ResetCounts();
};
