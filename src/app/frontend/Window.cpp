#include "app/Frontend.h"

#include <cstdio>

// Until the renderer lands, the game has no window: callers fall back to the headless game.
WindowResult RunWindow(const Options&, int& exitCode) {
  exitCode = 0;
  return WindowResult::NoDisplay;
}

int RunScreenshot(const Options&) {
  std::fprintf(stderr, "crudeworks: screenshots need the window renderer, which this build does not have yet\n");
  return 2;
}
