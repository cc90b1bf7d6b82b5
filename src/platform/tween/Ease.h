#pragma once
// Easing curves of the tweens and the loop kinds. Back curves overshoot with s = 1.70158.
#include <string>
#include <vector>

#include "platform/reflect/TypeRegistry.h"

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InBack,
  OutBack,
  InOutBack,
};

// Restart jumps back to the start value at each loop; Yoyo plays every other loop backwards.
enum class LoopType { Restart, Yoyo };

namespace Easing {
// The curve at t in [0, 1]; 0 at 0 and 1 at 1 (Back curves leave [0, 1] in between).
float Evaluate(Ease ease, float t);
}  // namespace Easing

template <>
struct EnumNames<Ease> {
  static std::vector<std::string> names() {
    return {"Linear",    "InSine",    "OutSine",    "InOutSine", "InQuad",  "OutQuad",  "InOutQuad",
            "InCubic",   "OutCubic",  "InOutCubic", "InBack",    "OutBack", "InOutBack"};
  }
};
template <>
struct EnumNames<LoopType> {
  static std::vector<std::string> names() { return {"Restart", "Yoyo"}; }
};
