#pragma once
// Draws one frame of a scene into the bound framebuffer: the 3D pass from the main camera (its brain updated
// first), then the UI through ImGui. Owns the ImGui context, the fonts and the GL objects; the window, the
// screenshot tool and the render benchmark share it.
//
//   renderer.Init();                       // GL 3.3 core context current
//   renderer.DrawWorld(scene, fbSize);     // 3D
//   (platform NewFrame) renderer.BeginUi(screen, dt); renderer.PaintUi(scene, screen); ... ImGui widgets ...
//   renderer.EndUi();                      // ImGui draw data into the framebuffer
#include <string>

#include "platform/math/Math.h"
#include "platform/render/MeshBatches.h"
#include "platform/render/ModelLibrary.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/ScenePresentation.h"
#include "platform/render/UiPainter.h"

class Scene;
struct ImFont;

class FrameRenderer {
 public:
  static constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  FrameRenderer() = default;
  ~FrameRenderer();
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;

  // Creates the ImGui context and the GL objects. False (logged) when GL is not usable.
  bool Init();
  void Shutdown();

  // Clears to the camera's background and draws the world, `framebuffer` pixels.
  void DrawWorld(Scene& scene, Vec2 framebuffer);
  // Starts ImGui's frame for a screen of `screen` points (the window calls its platform backend first; without
  // one, pass `setDisplay` to set the display size here).
  void BeginUi(Vec2 screen, float dt, bool setDisplay);
  // The scene's canvases into ImGui's background draw list (between BeginUi and EndUi).
  void PaintUi(Scene& scene, Vec2 screen);
  void EndUi();
  // All of the above into an offscreen target, without any platform backend (screenshots, benchmark).
  void DrawOffscreen(Scene& scene, const RenderTarget& target, float dt);

  struct Stats {
    double collectMs = 0, drawMs = 0, uiMs = 0;
    int instances = 0, culled = 0, drawCalls = 0, uiElements = 0;
  };
  const Stats& stats() const { return stats_; }
  // The sun's shadow map on (default) or off (the render benchmark compares).
  void SetShadows(bool on) { batches_.SetShadows(on); }
  ImFont* uiFont() const { return uiFont_; }
  const CameraView& view() const { return view_; }

 private:
  MeshBatches batches_;
  ModelLibrary models_;
  DrawList list_;
  UiPainter painter_;
  CameraView view_;
  ImFont* uiFont_ = nullptr;
  bool imgui_ = false, backend_ = false;
  Stats stats_;
};
