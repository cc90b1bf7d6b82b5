/*
 * Draws a frame in two passes: the world is collected into a draw list and rendered in batches,
 * then the scene's canvases go through ImGui on top. Init must succeed before any drawing, and
 * each UI frame runs BeginUi, PaintUi, EndUi in that order. DrawOffscreen chains both passes for a
 * render target. Timings and counts from each pass gather in stats_.
 */
#include "platform/render/FrameRenderer.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <chrono>
#include <cmath>
#include <filesystem>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace {
double MsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Latin with its accents, general punctuation, the euro sign and arrows.
const ImWchar kGlyphs[] = {0x0020, 0x017F, 0x2010, 0x205E, 0x20AC, 0x20AC, 0x2190, 0x2193, 0};
}  // namespace

FrameRenderer::~FrameRenderer() { Shutdown(); }

bool FrameRenderer::Init() {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  imgui_ = true;
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini next to the player's files
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowRounding = 8;
  style.FrameRounding = 6;
  style.WindowPadding = {18, 14};
  style.FramePadding = {14, 8};
  style.ItemSpacing = {10, 10};

  if (std::filesystem::exists(kFontPath)) {
    ImFontConfig widgets;
    widgets.OversampleH = 2;
    // ImGui keeps the pointer to the glyph ranges until the atlas is built, so kGlyphs must have
    // static storage.
    io.Fonts->AddFontFromFileTTF(kFontPath, 22.0f, &widgets, kGlyphs);  // the first font: ImGui's widgets
    ImFontConfig big;
    big.OversampleH = 2;
    uiFont_ = io.Fonts->AddFontFromFileTTF(kFontPath, 64.0f, &big, kGlyphs);
  }
  if (!uiFont_) {
    Log::Warning("Renderer: the font {0} is missing (install fonts-dejavu-core); texts use ImGui's small built-in font",
                 kFontPath);
    // Clearing first drops a widget font that may have loaded, so the built-in font becomes the
    // first one and serves widgets too.
    io.Fonts->Clear();
    uiFont_ = io.Fonts->AddFontDefault();
  }
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
    Log::Error("Renderer: ImGui's OpenGL backend did not start");
    return false;
  }
  backend_ = true;
  return batches_.Init();
}

// The two flags record how far Init got, so this works after a failed Init and when called twice.
// ImGui's GL backend must go before the context it keeps its state in, and needs the GL context
// still current.
void FrameRenderer::Shutdown() {
  batches_.Shutdown();
  if (backend_) ImGui_ImplOpenGL3_Shutdown();
  backend_ = false;
  if (imgui_) ImGui::DestroyContext();
  imgui_ = false;
  uiFont_ = nullptr;
}

void FrameRenderer::DrawWorld(Scene& scene, Vec2 fb) {
  auto t0 = std::chrono::steady_clock::now();
  Camera* cam = Camera::main();
  if (cam)
    if (auto* brain = cam->GetComponent<CameraBrain>(); brain && brain->isActiveAndEnabled()) brain->ManualUpdate();
  // Built after the brain's update so it takes the camera's pose for this frame; a framebuffer of
  // zero height gets aspect 1 instead of a division by zero.
  view_ = MakeCameraView(cam, fb.y > 0 ? fb.x / fb.y : 1.0f);
  list_.SetView(view_.position, view_.viewProjection);
  CollectScene(scene, Time::timePrecise(), list_, &models_);
  stats_.collectMs = MsSince(t0);
  auto t1 = std::chrono::steady_clock::now();
  Color bg = cam ? cam->backgroundColor : Color(0.19f, 0.30f, 0.47f, 1);
  // Wrapped each hour while still a double, so the float keeps steps below a millisecond: 3601.5
  // becomes 1.5.
  batches_.SetTime(static_cast<float>(std::fmod(Time::timePrecise(), 3600.0)));
  batches_.Draw(list_, view_, bg, static_cast<int>(fb.x), static_cast<int>(fb.y));
  stats_.drawMs = MsSince(t1);
  stats_.instances = batches_.lastInstances();
  stats_.culled = list_.culled;
  stats_.drawCalls = batches_.lastDrawCalls();
}

void FrameRenderer::BeginUi(Vec2 screen, float dt, bool setDisplay) {
  ImGui_ImplOpenGL3_NewFrame();
  ImGuiIO& io = ImGui::GetIO();
  if (setDisplay) {
    io.DisplaySize = {screen.x, screen.y};
    io.DisplayFramebufferScale = {1, 1};
    // ImGui expects a positive time step, so a dt of 0 counts as 1/60 s.
    io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;
  }
  ImGui::NewFrame();
}

void FrameRenderer::PaintUi(Scene& scene, Vec2 screen) {
  auto t0 = std::chrono::steady_clock::now();
  // The view for world canvases is the one the 3D pass used, in screen points.
  CameraView v = MakeCameraView(Camera::main(), screen.y > 0 ? screen.x / screen.y : 1.0f);
  painter_.Paint(scene, v, screen, ImGui::GetBackgroundDrawList(), uiFont_);
  stats_.uiMs = MsSince(t0);
  stats_.uiElements = painter_.lastElements();
}

void FrameRenderer::EndUi() {
  // Render closes the ImGui frame and builds the draw data, so GetDrawData has to come after it.
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void FrameRenderer::DrawOffscreen(Scene& scene, const RenderTarget& target, float dt) {
  // DrawWorld and EndUi draw into whatever framebuffer is bound, so the target is bound first and
  // the default one restored at the end.
  target.Bind();
  Vec2 size{static_cast<float>(target.width()), static_cast<float>(target.height())};
  DrawWorld(scene, size);
  BeginUi(size, dt, true);
  PaintUi(scene, size);
  EndUi();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
