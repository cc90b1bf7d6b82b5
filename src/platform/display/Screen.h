#pragma once
// The screen as the game sees it: its size in pixels (written by the window; zero headless) and the rendering
// resolution the game asked for (zero: the screen's own).
#include "platform/math/Math.h"

enum class FullScreenMode { ExclusiveFullScreen, FullScreenWindow, MaximizedWindow, Windowed };

class Screen {
 public:
  static int width();
  static int height();
  static void SetSize(int width, int height);
  static void SetResolution(int width, int height, FullScreenMode mode);
  static int renderWidth();
  static int renderHeight();
  static FullScreenMode fullScreenMode();
  static void Reset();
};
