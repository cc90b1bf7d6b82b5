#pragma once
// A short label rising and fading over a place in the world, then gone: "+125" over a pile when a car pays.
// Drawn by the window like any free-standing text (facing the camera); headless it is an object for a second.
#include <string>

#include "platform/math/Math.h"

class Scene;

class FloatingText {
 public:
  static constexpr float kSeconds = 1.1f;  // from appearing to gone
  static constexpr float kRise = 1.6f;     // metres it rises
  // Null scene: nothing shown.
  static void Show(Scene* scene, const Vec3& at, const std::string& text, const Color& color);
};
