#pragma once
// Plays the haptics facade's kinds as gamepad rumble: taps are one pulse of growing strength, success two
// quick pulses, failure three low buzzes. Pulses after the first are timed by Update (once per frame).
#include <vector>

#include "platform/services/Haptics.h"

struct _SDL_GameController;
typedef struct _SDL_GameController SDL_GameController;

class GamepadRumble {
 public:
  struct Pulse {
    double at;  // seconds after the pattern starts
    float low, high;  // motor strengths 0..1
    int ms;
  };
  static std::vector<Pulse> PulsesOf(HapticKind kind);

  // False (nothing played) without a gamepad.
  bool Play(SDL_GameController* pad, HapticKind p, double now);
  void Update(SDL_GameController* pad, double now);

 private:
  struct Queued {
    double at;
    Pulse pulse;
  };
  std::vector<Queued> queue_;
};
