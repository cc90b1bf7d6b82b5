#pragma once
// The window front-end (SDL2 + OpenGL); linked only into the executable.
#include "app/Options.h"

enum class WindowResult { Quit, NoDisplay, Failed };

// Opens the window and plays until the player quits. NoDisplay when no display can be opened.
WindowResult RunWindow(const Options& options, int& exitCode);
// Renders the frame at options.screenshotAt game seconds to options.screenshot and exits; works without X.
int RunScreenshot(const Options& options);
