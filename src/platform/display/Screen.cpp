#include "platform/display/Screen.h"
#include "platform/scene/StaticState.h"

namespace {
struct ScreenState {
  int width = 0, height = 0, renderWidth = 0, renderHeight = 0;
  FullScreenMode mode = FullScreenMode::Windowed;
};
ScreenState& S() {
  static ScreenState s;
  return s;
}
}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
void Screen::SetSize(int width, int height) {
  S().width = width;
  S().height = height;
}
void Screen::SetResolution(int width, int height, FullScreenMode mode) {
  S().renderWidth = width;
  S().renderHeight = height;
  S().mode = mode;
}
int Screen::renderWidth() { return S().renderWidth; }
int Screen::renderHeight() { return S().renderHeight; }
FullScreenMode Screen::fullScreenMode() { return S().mode; }
// The screen itself does not change with a new run; only what the game asked for is forgotten.
void Screen::Reset() {
  S().renderWidth = S().renderHeight = 0;
  S().mode = FullScreenMode::Windowed;
}

// The render size and the window mode are the run's (the window sets them).
REGISTER_STATIC(Screen, StaticLifetime::Run, &Screen::Reset);
