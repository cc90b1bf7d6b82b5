#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include <memory>

#include "app/Autoplay.h"
#include "app/Frontend.h"
#include "app/GameAudio.h"
#include "app/GameSession.h"
#include "app/frontend/AdOverlay.h"
#include "app/frontend/GamepadRumble.h"
#include "app/frontend/GlWindow.h"
#include "app/frontend/InputMapping.h"
#include "app/frontend/PauseMenu.h"
#include "app/frontend/PngFile.h"
#include "app/frontend/RenderBench.h"
#include "app/frontend/WelcomeBack.h"
#include "core/GameServices.h"
#include "platform/audio/SdlAudioOutput.h"
#include "platform/log/Log.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/Gl.h"
#include "platform/display/Screen.h"
#include "platform/services/AdLayer.h"
#include "platform/services/Haptics.h"
#include "platform/services/Review.h"
#include "platform/store/DataDir.h"
#include "platform/settings/Settings.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFocus.h"

namespace {
// The window's fullscreen state is a player setting (F11 and the pause menu's settings page).
constexpr BoolSetting kFullscreenSetting{"fullscreen", false};

// The counter starts at an arbitrary point, so only differences between two calls mean anything.
double Seconds() { return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency()); }

class WindowGame {
 public:
  explicit WindowGame(const Options& o) : session_(o), autoplay_(o.autoplay), bot_(o.botVideos) {}

  int Run(GlWindow& win) {
    window_ = win.window();
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) Log::Debug("No gamepad support: {0}", SDL_GetError());
    if (!renderer_.Init()) return 1;
    ImGui_ImplSDL2_InitForOpenGL(window_, win.context());
    imguiSdl_ = true;
    // The player closes ads and the review dialog; the bot cannot, so under it they close by themselves.
    AdLayer::SetWaitForClose(!autoplay_);
    Review::SetWaitForClose(!autoplay_);
    Screen::SetSize(static_cast<int>(Size().x), static_cast<int>(Size().y));
    if (!session_.Start()) return 1;
    if (Settings::Get(kFullscreenSetting) && !Fullscreen()) {
      SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
      if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::Warning("Window: fullscreen is not available: {0}", SDL_GetError());
    }
    std::printf("crudeworks: the game is saved in %s\n", session_.dataDir().c_str());
    std::fflush(stdout);
    StartAudio();
    // With a gamepad the haptics rumble it; without one they are heard (a failure has its own sound at its event).
    Haptics::SetSink([this](HapticKind k) {
      if (rumble_.Play(input_.gamepad(), k, Seconds())) return true;
      if (!audio_) return false;
      if (const char* sound = HapticSound(k)) audio_->Play(sound);
      return true;
    });
    Log::Info("Window: {0}x{1} on {2}, {3}", Size().x, Size().y, win.driver(), win.renderer());
    CatchUpAway();

    double last = Seconds();
    while (!quit_ && session_.running()) {
      PollEvents();
      double now = Seconds();
      // Measured time, clamped so a stall (a dragged window, a breakpoint) is not one giant step.
      float dt = static_cast<float>(std::clamp(now - last, 0.0, 0.1));
      last = now;
      UpdatePause();
      Vec2 screen = Size();
      Canvas::SetScreenSize(screen);
      Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
      if (!paused_) {
        input_.Update();
        if (autoplay_) bot_.Frame(dt);  // the bot's stick replaces the player's
        rumble_.Update(input_.gamepad(), now);
        Time::S().useWallClock = true;  // set every frame: a restart of the session resets the clock state
        session_.Frame(dt);
      }
      if (quit_ || !session_.running()) break;
      if (minimised_) {
        SDL_Delay(50);
        continue;
      }
      Draw(screen, dt);
      WatchFrameRate(dt);
    }
    Shutdown();
    return 0;
  }

  ~WindowGame() { Shutdown(); }

 private:
  // In window points, the unit of mouse events; on a high-DPI display the framebuffer can have
  // more pixels than this.
  Vec2 Size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
  }

  void PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      ImGui_ImplSDL2_ProcessEvent(&e);
      switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_WINDOWEVENT: WindowEvent(e.window.event); break;
        case SDL_KEYDOWN:
          if (!e.key.repeat && CloseKey(e.key.keysym.sym)) break;
          if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
            ToggleFullscreen();
            break;
          }
          if (e.key.keysym.sym == SDLK_F12 && !e.key.repeat) {
            pictureWanted_ = true;  // taken of the next frame drawn, menus and overlays included
            break;
          }
          [[fallthrough]];
        default:
          if (!menu_.isOpen())
            input_.Handle(e, session_.scene(), Size(), ImGui::GetIO().WantCaptureMouse);
          else
            input_.HandleDevice(e);
          break;
      }
    }
  }

  // Escape and Return close what lies on top: the pause menu's page, else the welcome-back panel, the review
  // dialog or an ad's button; Escape opens the menu otherwise (over an ad too). True when the key was used.
  bool CloseKey(SDL_Keycode key) {
    bool escape = key == SDLK_ESCAPE;
    if (!escape && key != SDLK_RETURN && key != SDLK_KP_ENTER) return false;
    if (menu_.isOpen()) {
      Apply(menu_.OnKey());
      return true;
    }
    if (welcomeOpen_) {
      CloseWelcome();
      return true;
    }
    if (AdOverlay::CloseWithKey(escape)) return true;
    if (!escape) return false;  // Return goes on to the game
    menu_.Open();
    return true;
  }

  void Apply(PauseMenu::Choice choice) {
    switch (choice) {
      case PauseMenu::Choice::Resume: menu_.Close(); break;
      case PauseMenu::Choice::Quit: quit_ = true; break;
      case PauseMenu::Choice::ToggleFullscreen: ToggleFullscreen(); break;
      case PauseMenu::Choice::ResetProgress:
        menu_.Close();
        UpdatePause();  // the level that leaves hears the resume before its focus loss, as on any quit
        if (!session_.EraseProgress()) quit_ = true;
        break;
      case PauseMenu::Choice::None: break;
    }
  }

  void WindowEvent(Uint8 ev) {
    switch (ev) {
      case SDL_WINDOWEVENT_FOCUS_LOST:
        Log::Debug("Window: focus lost");
        // Once focus is gone the key-up events go to another window, and a held key would stay
        // down.
        input_.ReleaseAll();
        session_.SetFocus(false);
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        Log::Debug("Window: focus gained");
        session_.SetFocus(true);
        break;
      case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
      case SDL_WINDOWEVENT_SHOWN: minimised_ = false; break;
      case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
      default: break;
    }
  }

  bool Fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

  // F11 and the settings page; the choice is a player setting, applied at the next start too.
  void ToggleFullscreen() {
    bool full = Fullscreen();
    Settings::Set(kFullscreenSetting, !full);
    if (!full) {
      SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
      if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::Warning("Window: fullscreen is not available: {0}", SDL_GetError());
      return;
    }
    if (SDL_SetWindowFullscreen(window_, 0) != 0) Log::Warning("Window: cannot leave fullscreen: {0}", SDL_GetError());
    // Back to the windowed size explicitly: without a window manager nobody else restores it.
    SDL_SetWindowSize(window_, windowedW_, windowedH_);
  }

  // The time away runs before the first frame, drawn as a progress bar instead of the world; nothing reaches the
  // game meanwhile. Closing the window stops it: what was caught up is saved, the rest waits for the next start.
  void CatchUpAway() {
    TimeAway& away = session_.timeAway();
    double last = Seconds();
    while (!quit_ && session_.running() && !away.Step(session_, 1.0 / 30)) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        ImGui_ImplSDL2_ProcessEvent(&e);
        if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) quit_ = true;
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F12 && !e.key.repeat) pictureWanted_ = true;
      }
      double now = Seconds();
      Vec2 screen = Size();
      int fw = 0, fh = 0;
      SDL_GL_GetDrawableSize(window_, &fw, &fh);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glViewport(0, 0, fw, fh);
      ImGui_ImplSDL2_NewFrame();
      renderer_.BeginUi(screen, static_cast<float>(std::clamp(now - last, 0.001, 0.1)), false);
      WelcomeBack::DrawProgress(screen, away.progress(), away.seconds());
      renderer_.EndUi();
      last = now;
      if (pictureWanted_) SavePicture(fw, fh);
      pictureWanted_ = false;
      SDL_GL_SwapWindow(window_);
    }
    welcomeOpen_ = away.summary().has_value();
  }

  void CloseWelcome() {
    welcomeOpen_ = false;
    session_.timeAway().Dismiss();
  }

  // The welcome-back panel's "Double it": the game goes on under the video (paused by it, as under any ad).
  void OfferDouble() {
    welcomeOpen_ = false;
    GameServices::ads().showRewarded([this](bool watched) {
      if (watched) session_.timeAway().Double();
      session_.timeAway().Dismiss();
    });
  }

  // The game is paused while the menu is open or the window is minimised; it hears each change once. The
  // welcome-back panel does not pause it: a rewarded video it offers loads meanwhile.
  void UpdatePause() {
    bool want = menu_.isOpen() || minimised_;
    // Minimising with the menu already open changes nothing here, and restoring keeps the game
    // paused until the menu closes too.
    if (want == paused_) return;
    paused_ = want;
    Log::Debug("Window: game {0}", paused_ ? "paused" : "resumed");
    if (paused_) input_.ReleaseAll();
    session_.SetPause(paused_);
  }

  void Draw(Vec2 screen, float dt) {
    int fw = 0, fh = 0;
    SDL_GL_GetDrawableSize(window_, &fw, &fh);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    renderer_.DrawWorld(*session_.scene(), {static_cast<float>(fw), static_cast<float>(fh)});
    ImGui_ImplSDL2_NewFrame();
    renderer_.BeginUi(screen, dt, false);
    renderer_.PaintUi(*session_.scene(), screen);
    if (!menu_.isOpen()) DrawFocus(screen);
    input_.drag().Draw(ImGui::GetBackgroundDrawList());
    AdOverlay::Draw(screen, menu_.isOpen());
    if (welcomeOpen_ && !menu_.isOpen()) {
      if (const auto& summary = session_.timeAway().summary()) {
        TimeAway& away = session_.timeAway();
        switch (WelcomeBack::DrawPanel(screen, *summary, away.offerDouble(), GameServices::ads().isRewardedReady())) {
          case WelcomeBack::Choice::Ok: CloseWelcome(); break;
          case WelcomeBack::Choice::Double: OfferDouble(); break;
          case WelcomeBack::Choice::None: break;
        }
      }
    }
    Apply(menu_.Draw(screen, session_.scene(), Fullscreen()));
    if (audio_ && menu_.isOpen()) audio_->ApplyVolumes();  // the settings page's sliders, heard as they move
    renderer_.EndUi();
    if (pictureWanted_) SavePicture(fw, fh);
    pictureWanted_ = false;
    SDL_GL_SwapWindow(window_);
  }

  // A ring round the button the focus keys chose (over the UI, under the menu and overlays).
  void DrawFocus(Vec2 screen) {
    Scene* scene = session_.scene();
    Button* b = scene ? UiFocus::Focused(*scene) : nullptr;
    auto* rt = b ? dynamic_cast<RectTransform*>(b->transform()) : nullptr;
    if (!rt) return;
    auto c = rt->GetWorldCorners(screen);
    float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    if (!std::isfinite(x0 + x1 + y0 + y1)) return;
    float pad = std::max(3.0f, screen.y * 0.006f);
    ImVec2 a{x0 - pad, screen.y - y1 - pad}, z{x1 + pad, screen.y - y0 + pad};
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    dl->AddRect(a, z, IM_COL32(20, 20, 24, 220), pad * 1.5f, 0, pad * 1.6f);
    dl->AddRect(a, z, IM_COL32(255, 255, 255, 255), pad * 1.5f, 0, pad * 0.8f);
  }

  // F12: the frame just drawn, as the player sees it, to <data dir>/pictures/picture-N.png (the next free N).
  void SavePicture(int w, int h) {
    std::string dir = session_.dataDir() + "/pictures";
    if (w <= 0 || h <= 0 || !EnsureDir(dir)) return;
    std::vector<uint8_t> rows(static_cast<size_t>(w) * h * 3), rgb(rows.size());
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    size_t stride = static_cast<size_t>(w) * 3;
    for (int y = 0; y < h; ++y)  // GL's rows run bottom up
      std::copy_n(rows.begin() + static_cast<long>(stride * (h - 1 - y)), stride, rgb.begin() + static_cast<long>(stride * y));
    std::string path;
    for (int n = 1;; ++n) {
      path = dir + "/picture-" + std::to_string(n) + ".png";
      std::error_code ec;
      if (!std::filesystem::exists(path, ec)) break;
    }
    std::string error;
    if (WritePng(path, w, h, rgb, error))
      Log::Info("Window: picture saved to {0}", path);
    else
      Log::Warning("Window: cannot save a picture to {0}: {1}", path, error);
  }

  // The sun's shadow map costs a software rasteriser most: when the window cannot hold 50 frames a second with
  // it (averaged over three seconds of play), it falls back to blob shadows for the rest of the run.
  void WatchFrameRate(float dt) {
    if (paused_ || !shadowWatch_) return;
    watchSeconds_ += dt;
    ++watchFrames_;
    if (watchSeconds_ < 3) return;
    double fps = watchFrames_ / watchSeconds_;
    if (fps < 50) {
      renderer_.SetShadows(false);
      Log::Info("Window: {0} fps with the shadow map; blob shadows from now on", static_cast<int>(fps));
      shadowWatch_ = false;
    }
    watchSeconds_ = 0;
    watchFrames_ = 0;
  }

  // Sound only with a device: without one (a server, CI) nothing is synthesized and the game is silent.
  void StartAudio() {
    audio_ = std::make_unique<GameAudio>();
    if (!audioOut_.Open(audio_->mixer())) {
      audio_.reset();
      return;
    }
    audio_->mixer().PlayMusic(GameAudio::kMusic);
  }

  static const char* HapticSound(HapticKind k) {
    switch (k) {
      case HapticKind::Light: return "tap";
      case HapticKind::Medium:
      case HapticKind::Heavy: return "thump";
      case HapticKind::Success: return "success";
      case HapticKind::Failure: return nullptr;
    }
    return nullptr;
  }

  void Shutdown() {
    Haptics::SetSink({});
    audioOut_.Close();
    audio_.reset();
    AdLayer::SetWaitForClose(false);
    Review::SetWaitForClose(false);
    // Closing the window leaves as a player would: focus loss first, then the game ends.
    if (session_.running()) session_.Quit();
    if (!session_.unsavedAtQuit().empty()) {
      std::string text = "Your latest progress could not be saved: " + session_.unsavedAtQuit();
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Progress not saved", text.c_str(), window_);
    }
    if (imguiSdl_) ImGui_ImplSDL2_Shutdown();
    imguiSdl_ = false;
    renderer_.Shutdown();
  }

  GameSession session_;
  bool autoplay_ = false;
  AutoplayBot bot_;
  FrameRenderer renderer_;
  InputRouter input_;
  GamepadRumble rumble_;
  std::unique_ptr<GameAudio> audio_;
  SdlAudioOutput audioOut_;
  PauseMenu menu_;
  SDL_Window* window_ = nullptr;
  bool quit_ = false, paused_ = false, minimised_ = false, imguiSdl_ = false, pictureWanted_ = false;
  bool welcomeOpen_ = false;
  bool shadowWatch_ = true;
  double watchSeconds_ = 0;
  int watchFrames_ = 0;
  // The defaults matter only if the first toggle finds the window already fullscreen, with no size
  // saved.
  int windowedW_ = 1280, windowedH_ = 720;
};
}  // namespace

WindowResult RunWindow(const Options& options, int& exitCode) {
  exitCode = 0;
  if (options.benchRender) {
    exitCode = RunRenderBench(options);
    return WindowResult::Quit;
  }
  GlWindow win;
  GlWindow::Settings settings;
  std::string error;
  GlWindow::Result r = win.Open(settings, error);
  if (r == GlWindow::Result::NoDisplay) {
    Log::Debug("Window: {0}", error);
    return WindowResult::NoDisplay;
  }
  if (r == GlWindow::Result::Failed) {
    std::fprintf(stderr, "crudeworks: cannot open the game's window: %s\n", error.c_str());
    exitCode = 1;
    return WindowResult::Failed;
  }
  {
    Options windowOptions = options;
    windowOptions.desktopServices = true;
    WindowGame game(windowOptions);
    exitCode = game.Run(win);
  }
  win.Close();
  return exitCode == 0 ? WindowResult::Quit : WindowResult::Failed;
}
