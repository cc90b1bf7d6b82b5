/*
 * Steps a running game and draws it into a fixed-size offscreen target, timing the stages of each
 * frame and printing one table row per load. RunRenderBench opens a hidden window, starts one
 * session and measures it repeatedly, first without shadows, then with them while AddBoxes makes
 * the scene heavier. The session is not restarted between rows, so game time and the boxes carry
 * over from one row to the next. Renderer and target need the window's GL context: they are set up
 * after it opens and torn down before it closes.
 */
#include "app/frontend/RenderBench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/GameSession.h"
#include "app/frontend/GlWindow.h"
#include "platform/camera/Camera.h"
#include "platform/mesh/Renderer.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/Gl.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"

namespace {
constexpr int kWidth = 1280, kHeight = 720;
constexpr float kFrame = 1.0f / 60.0f;
// The first 20 frames of every measurement run in full but are not recorded, so one-time costs
// after a change of load stay out of the averages.
constexpr int kWarmup = 20, kFrames = 120;

double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Boxes on a grid over the ground the main camera looks at, each with its own colour.
void AddBoxes(Scene& scene, int count, int firstIndex) {
  // The table's first row with shadows asks for 0 boxes and leaves here, before a parent is
  // created.
  if (count <= 0) return;
  // Later calls find the same parent, so all boxes share one origin even if the camera has moved
  // since.
  GameObject* parent = scene.Find("BenchBoxes");
  if (!parent) {
    parent = scene.CreateGameObject("BenchBoxes");
    Vec3 centre{};
    if (Camera* cam = Camera::main()) {
      Ray r{cam->transform()->position(), cam->transform()->forward()};
      // Solves origin.y + t * direction.y = 0 for the ground at y = 0: from height 10 with
      // direction.y = -0.5, t is 20. A level or upward view has no usable hit in front of it, so
      // the centre stays at the origin.
      if (r.direction.y < -0.05f) centre = r.GetPoint(-r.origin.y / r.direction.y);
    }
    parent->transform()->setPosition({centre.x, 0, centre.z});
  }
  for (int i = firstIndex; i < firstIndex + count; ++i) {
    GameObject* g = scene.CreateGameObject("Box", parent->transform());
    // 100 columns by 50 rows fill a layer of 5000 before the next one starts: index 5234 is column
    // 34, row 2, layer 1. Numbering goes on from firstIndex, so new boxes never land on earlier
    // ones.
    int col = i % 100, row = (i / 100) % 50, layer = i / 5000;
    g->transform()->setLocalPosition({-15.0f + col * 0.3f, 0.15f + layer * 0.35f, -7.0f + row * 0.3f});
    g->transform()->setLocalScale({0.22f, 0.22f, 0.22f});
    auto* r = g->AddComponent<MeshRenderer>();
    r->mesh = PrimitiveMesh::Box;
    r->material().color = Color(0.3f + 0.7f * static_cast<float>(col) / 100.0f, 0.4f, 0.3f + 0.6f * static_cast<float>(row) / 50.0f, 1);
  }
}

// Times are in milliseconds per frame; instances and culled are the counts of the last measured
// frame, not averages.
struct Result {
  int extra, instances, culled;
  double mean, p95, game, collect, draw, ui, finish;
};

Result Measure(GameSession& session, FrameRenderer& renderer, const RenderTarget& target, int extra) {
  std::vector<double> frames;
  double game = 0, collect = 0, draw = 0, ui = 0, finish = 0;
  int instances = 0, culled = 0;
  for (int i = 0; i < kWarmup + kFrames; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    session.Frame(kFrame);
    auto t1 = std::chrono::steady_clock::now();
    renderer.DrawOffscreen(*session.scene(), target, kFrame);
    auto t2 = std::chrono::steady_clock::now();
    // Draw calls may return before the GL has carried them out; without this wait the frame time
    // would cover little more than submission.
    glFinish();  // the rasteriser's work counts
    auto t3 = std::chrono::steady_clock::now();
    if (i < kWarmup) continue;
    frames.push_back(Ms(t0, t3));
    game += Ms(t0, t1);
    finish += Ms(t2, t3);
    collect += renderer.stats().collectMs;
    draw += renderer.stats().drawMs;
    ui += renderer.stats().uiMs;
    instances = renderer.stats().instances;
    culled = renderer.stats().culled;
  }
  std::sort(frames.begin(), frames.end());
  double sum = 0;
  for (double f : frames) sum += f;
  double n = static_cast<double>(frames.size());
  // The frames are sorted, so with 120 of them index 114 is the 95th percentile: five frames were
  // slower.
  return {extra, instances, culled, sum / n, frames[static_cast<size_t>(n * 0.95)], game / n, collect / n, draw / n, ui / n, finish / n};
}
}  // namespace

int RunRenderBench(const Options& options) {
  GlWindow win;
  GlWindow::Settings settings;
  settings.width = kWidth;
  settings.height = kHeight;
  settings.visible = false;
  // With neither an X nor a Wayland display announced in the environment, the window is asked to
  // go offscreen.
  settings.offscreen = std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr;
  settings.vsync = false;
  std::string error;
  if (win.Open(settings, error) != GlWindow::Result::Ok) {
    std::fprintf(stderr, "crudeworks: cannot run the render benchmark: %s\n", error.c_str());
    return 1;
  }
  FrameRenderer renderer;
  RenderTarget target;
  if (!renderer.Init() || !target.Create(kWidth, kHeight)) {
    std::fprintf(stderr, "crudeworks: cannot run the render benchmark: OpenGL 3.3 is not usable\n");
    return 1;
  }
  Canvas::SetScreenSize({kWidth, kHeight});
  Options o = options;
  if (o.dataDir.empty()) {
    // A fresh save of its own, never the player's.
    o.dataDir = "/tmp/crudeworks-bench-render";
    o.reset = true;
  }
  GameSession session(o);
  if (!session.Start()) return 1;
  const char* threads = std::getenv("LP_NUM_THREADS");
  std::printf("render benchmark: %dx%d, %s, video driver %s, LP_NUM_THREADS=%s\n", kWidth, kHeight,
              win.renderer().c_str(), win.driver().c_str(), threads ? threads : "(default)");
  std::printf("%11s %9s %7s %9s %8s %7s | %8s %8s %9s %8s %9s\n", "extra boxes", "instances", "culled", "frame ms",
              "p95 ms", "fps", "game", "collect", "3D submit", "UI", "GL finish");
  // The level without the shadow pass first: what the sun's shadow map costs.
  renderer.SetShadows(false);
  Result flat = Measure(session, renderer, target, 0);
  std::printf("%11s %9d %7d %9.2f %8.2f %7.1f | %8.2f %8.2f %9.2f %8.2f %9.2f\n", "0, no shadow", flat.instances, flat.culled,
              flat.mean, flat.p95, 1000.0 / flat.mean, flat.game, flat.collect, flat.draw, flat.ui, flat.finish);
  renderer.SetShadows(true);
  int added = 0;
  // These are totals, not increments: the calls add 0, 1000, 1000, 2000 and 4000 boxes.
  for (int extra : {0, 1000, 2000, 4000, 8000}) {
    AddBoxes(*session.scene(), extra - added, added);
    added = extra;
    Result r = Measure(session, renderer, target, extra);
    std::printf("%11d %9d %7d %9.2f %8.2f %7.1f | %8.2f %8.2f %9.2f %8.2f %9.2f\n", r.extra, r.instances, r.culled, r.mean,
                r.p95, 1000.0 / r.mean, r.game, r.collect, r.draw, r.ui, r.finish);
    std::fflush(stdout);
  }
  session.Quit();
  target.Destroy();
  renderer.Shutdown();
  win.Close();
  return 0;
}
