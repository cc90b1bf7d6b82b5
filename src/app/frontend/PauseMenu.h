#pragma once
// The small menu Escape opens: "Paused" with Resume and Quit. While it is open the game is paused (the window
// stops advancing game time and sends the pause notification).
#include "platform/math/Math.h"

class PauseMenu {
 public:
  enum class Choice { None, Resume, Quit };

  bool isOpen() const { return open_; }
  void Open() { open_ = true; }
  void Close() { open_ = false; }
  void Toggle() { open_ = !open_; }
  // Between ImGui's NewFrame and Render: dims the picture and shows the menu when open.
  Choice Draw(Vec2 screen);

 private:
  bool open_ = false;
};
