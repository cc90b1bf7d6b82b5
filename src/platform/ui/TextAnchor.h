#pragma once
// Nine anchor points of a box, row by row from the top; used for text alignment and layout alignment.
#include <string>
#include <vector>

#include "platform/reflect/TypeRegistry.h"

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// Share of the free space on each side: x 0 (left) .. 1 (right), y 0 (top) .. 1 (bottom).
inline float AnchorAlignX(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
inline float AnchorAlignY(TextAnchor a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

template <>
struct EnumNames<TextAnchor> {
  static std::vector<std::string> names() {
    return {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
            "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
  }
};
