#include "app/frontend/GlWindow.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/render/Gl.h"

namespace {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CRUDEWORKS_ASAN 1
#endif
#endif

// LeakSanitizer stops scanning a library's globals once it is unloaded, so everything the GL driver still
// points to from there reads as leaked at exit (SDL and Mesa unload the driver on shutdown). Sanitizer builds
// keep every library loaded so far for the life of the process; other builds unload as usual.
void KeepDriverLoadedForLeakChecks() {
#ifdef CRUDEWORKS_ASAN
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
#endif
}
}  // namespace

#ifdef CRUDEWORKS_ASAN
// libdbus (which SDL's X11 driver talks to) keeps one buffer for the life of the process and never frees it;
// without this every windowed run of a sanitizer build would end in a leak report and exit status 1.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

GlWindow::~GlWindow() { Close(); }

GlWindow::Result GlWindow::Open(const Settings& s, std::string& error) {
  if (s.offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 0);  // an explicit choice of the user stays
  // Mesa's EGL wants a runtime directory and complains without one (containers, CI).
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (!xdg || !*xdg || !std::filesystem::is_directory(xdg)) {
    char tmpl[] = "/tmp/crudeworks-runtime-XXXXXX";
    if (char* dir = mkdtemp(tmpl)) {
      runtimeDir_ = dir;
      setenv("XDG_RUNTIME_DIR", dir, 1);
    }
  }
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Ctrl-C ends the offscreen tools at once; a window turns it into a quit event (a clean exit).
  if (!s.visible) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("SDL could not start its video: ") + SDL_GetError();
    return Result::NoDisplay;
  }
  sdl_ = true;
  const char* drv = SDL_GetCurrentVideoDriver();
  driver_ = drv ? drv : "";
  // SDL falls back to its offscreen (or dummy) driver when there is no display: nobody would see the window.
  if (s.visible && (driver_ == "offscreen" || driver_ == "dummy")) {
    error = "no display (SDL's video driver is '" + driver_ + "')";
    Close();
    return Result::NoDisplay;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= s.visible ? (SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN) : SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow(s.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width, s.height, flags);
  if (!window_) {
    error = std::string("SDL could not open a window: ") + SDL_GetError();
    Close();
    return Result::Failed;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    Close();
    return Result::Failed;
  }
  SDL_GL_MakeCurrent(window_, context_);
  KeepDriverLoadedForLeakChecks();
  // Adaptive vsync where the driver has it, plain vsync otherwise.
  if (s.vsync) {
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  renderer_ = std::string(r ? r : "?") + " (" + (v ? v : "?") + ")";
  return Result::Ok;
}

void GlWindow::Close() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (sdl_) SDL_Quit();
  sdl_ = false;
  if (!runtimeDir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(runtimeDir_, ec);
    runtimeDir_.clear();
  }
}
