#pragma once
// An SDL window with an OpenGL 3.3 core context. Without any X server the offscreen video driver (EGL through
// Mesa) still gives a context, which the screenshot tool and the render benchmark use; a window for playing
// needs a real display.
#include <string>

struct SDL_Window;

class GlWindow {
 public:
  enum class Result { Ok, NoDisplay, Failed };
  struct Settings {
    const char* title = "Crudeworks";
    int width = 1280, height = 720;
    bool visible = true;   // false: hidden (offscreen rendering)
    bool offscreen = false;  // use SDL's offscreen driver unless SDL_VIDEODRIVER names another
    bool vsync = true;
  };

  GlWindow() = default;
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  // NoDisplay when SDL finds no display (or only its offscreen driver while a visible window was asked for);
  // `error` says why.
  Result Open(const Settings& settings, std::string& error);
  void Close();

  SDL_Window* window() const { return window_; }
  void* context() const { return context_; }
  const std::string& driver() const { return driver_; }
  const std::string& renderer() const { return renderer_; }

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool sdl_ = false;
  std::string driver_, renderer_, runtimeDir_;
};
