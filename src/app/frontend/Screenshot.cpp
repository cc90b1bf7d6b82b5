// crudeworks --screenshot FILE.png [--at S] [--scenario FILE]: one frame of the game, drawn offscreen.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/Frontend.h"
#include "app/GameSession.h"
#include "app/ScenarioRunner.h"
#include "app/frontend/GlWindow.h"
#include "app/frontend/PngFile.h"
#include "platform/render/FrameRenderer.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"

namespace {
constexpr int kWidth = 1280, kHeight = 720;
constexpr float kFrame = 1.0f / 60.0f;

// Runs the session to the wanted time, draws that one frame and writes it; the return value is the
// process's exit code. The renderer and target must already be set up.
int Shoot(GameSession& session, const Options& options, FrameRenderer& renderer, const RenderTarget& target) {
  // The frame that reaches game time S, and at least the first one (so every object has started).
  do {
    session.Frame(kFrame);
  } while (session.running() && Time::S().unscaledTime + 1e-6 < options.screenshotAt);
  // The game can end during any of those frames, and then there may be no scene left to draw.
  if (!session.running() || !session.scene()) {
    std::fprintf(stderr, "crudeworks: the game ended before the screenshot\n");
    return 1;
  }
  renderer.DrawOffscreen(*session.scene(), target, kFrame);
  std::vector<uint8_t> rgba = target.ReadPixels();
  std::vector<uint8_t> rgb;
  rgb.reserve(rgba.size() / 4 * 3);
  // WritePng takes three bytes per pixel, so each fourth byte, the alpha, is dropped; the row
  // order is passed on as it was read.
  for (size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
  std::string error;
  if (!WritePng(options.screenshot, kWidth, kHeight, rgb, error)) {
    std::fprintf(stderr, "crudeworks: cannot write the screenshot to %s: %s\n", options.screenshot.c_str(), error.c_str());
    return 1;
  }
  std::printf("crudeworks: wrote %s (%dx%d, game time %.2f s)\n", options.screenshot.c_str(), kWidth, kHeight,
              Time::S().unscaledTime);
  return 0;
}
}  // namespace

int RunScreenshot(const Options& options) {
  // Frames are run until game time reaches --at: an infinite one would never end.
  if (!std::isfinite(options.screenshotAt)) {
    std::fprintf(stderr, "crudeworks: --at needs a finite number of seconds\n");
    return 2;
  }
  GlWindow win;
  GlWindow::Settings settings;
  settings.width = kWidth;
  settings.height = kHeight;
  settings.visible = false;
  settings.offscreen = true;
  settings.vsync = false;
  std::string error;
  if (win.Open(settings, error) != GlWindow::Result::Ok) {
    std::fprintf(stderr,
                 "crudeworks: cannot render the screenshot: %s (offscreen rendering needs SDL's offscreen video driver "
                 "with Mesa's EGL: libegl1, libgl1-mesa-dri)\n",
                 error.c_str());
    return 1;
  }
  // The inner block ends the lives of the renderer and target before the window, and with it their
  // GL context, is closed.
  int code = 1;
  {
    FrameRenderer renderer;
    RenderTarget target;
    if (!renderer.Init() || !target.Create(kWidth, kHeight)) {
      std::fprintf(stderr, "crudeworks: cannot render the screenshot: OpenGL 3.3 is not usable on %s\n",
                   win.renderer().c_str());
      return 1;
    }
    Canvas::SetScreenSize({kWidth, kHeight});
    // Both paths below share this callback, so a scenario's session and a plain one are
    // photographed in the same way.
    auto shoot = [&](GameSession& s) { return Shoot(s, options, renderer, target); };
    if (!options.scenario.empty()) {
      // The scenario's steps first, then the frame.
      code = RunScenario(options, shoot);
    } else {
      GameSession session(options);
      // A session that fails to start gives exit code 1 and is still told to quit.
      code = session.Start() ? shoot(session) : 1;
      session.Quit();
    }
    target.Destroy();
    renderer.Shutdown();
  }
  win.Close();
  return code;
}
