#pragma once
// The menu Escape opens: "Paused" with Resume, Settings and Quit. While it is open the game is paused (the window
// stops advancing game time and sends the pause notification). It lies over everything else on screen, a
// full-screen ad included, and takes the clicks there.
//
// The settings page: fullscreen, the camera's zoom, the music and effects volumes (player settings,
// platform/settings/Settings.h; the volumes' owner is GameAudio), and
// "Reset progress", which asks again before the save is erased. Keys: Escape goes back a page (and resumes from
// the first), Return takes the page's safe choice (Resume, Back, "No").
#include "platform/math/Math.h"

class Scene;

class PauseMenu {
 public:
  enum class Choice { None, Resume, Quit, ToggleFullscreen, ResetProgress };
  enum class Page { Main, Settings, ConfirmReset };

  bool isOpen() const { return open_; }
  Page page() const { return page_; }
  void Open() {
    open_ = true;
    justOpened_ = true;
    page_ = Page::Main;
  }
  void Close() { open_ = false; }
  void Toggle() { open_ ? Close() : Open(); }
  // Escape or Return while the menu is open: both take the page's safe way out.
  Choice OnKey();
  // Between ImGui's NewFrame and Render: dims the picture and shows the menu when open. `scene` gives the zoom's
  // limits (its CameraZoom), `fullscreen` the window's state.
  Choice Draw(Vec2 screen, Scene* scene, bool fullscreen);

 private:
  bool open_ = false;
  bool justOpened_ = false;
  Page page_ = Page::Main;
};
