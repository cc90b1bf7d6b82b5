#include "app/frontend/PauseMenu.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "app/GameAudio.h"
#include "app/TimeAway.h"
#include "camera/CameraZoom.h"
#include "platform/scene/Scene.h"
#include "platform/settings/Settings.h"

namespace {
constexpr ImGuiWindowFlags kPanel = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                    ImGuiWindowFlags_NoSavedSettings;

// A full-screen dim window put over everything drawn before it (an ad, the review dialog), so they take no click
// while the menu is open; the menu goes over it. Raised in display order only: focusing a window every frame
// would drop the button being pressed in another (the click never lands).
void Dim(Vec2 screen) {
  ImGui::SetNextWindowPos({0, 0}, ImGuiCond_Always);
  ImGui::SetNextWindowSize({screen.x, screen.y}, ImGuiCond_Always);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0, 0, 0, 110));
  ImGui::Begin("##pausedim", nullptr,
               kPanel | ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                   ImGuiWindowFlags_NoFocusOnAppearing);
  ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
  ImGui::End();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(2);
}
}  // namespace

PauseMenu::Choice PauseMenu::OnKey() {
  if (!open_) return Choice::None;
  switch (page_) {
    case Page::Main: return Choice::Resume;  // Escape and Return both resume
    case Page::Settings: page_ = Page::Main; return Choice::None;
    case Page::ConfirmReset: page_ = Page::Settings; return Choice::None;  // Return is "No"
  }
  return Choice::None;
}

PauseMenu::Choice PauseMenu::Draw(Vec2 screen, Scene* scene, bool fullscreen) {
  if (!open_) return Choice::None;
  Dim(screen);
  float scale = std::max(1.0f, screen.y / 720.0f);
  if (justOpened_) ImGui::SetNextWindowFocus();  // the keyboard's focus, once
  justOpened_ = false;
  ImGui::SetNextWindowPos({screen.x * 0.5f, screen.y * 0.5f}, ImGuiCond_Always, {0.5f, 0.5f});
  ImGui::SetNextWindowSize({340 * scale, 0}, ImGuiCond_Always);
  Choice choice = Choice::None;
  const char* title = page_ == Page::Main ? "Paused###menu" : page_ == Page::Settings ? "Settings###menu" : "Reset progress?###menu";
  if (ImGui::Begin(title, nullptr, kPanel)) {
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    ImGui::SetWindowFontScale(scale);
    float w = ImGui::GetContentRegionAvail().x;
    switch (page_) {
      case Page::Main:
        if (ImGui::Button("Resume", {w, 0})) choice = Choice::Resume;
        if (ImGui::Button("Settings", {w, 0})) page_ = Page::Settings;
        if (ImGui::Button("Quit", {w, 0})) choice = Choice::Quit;
        break;
      case Page::Settings: {
        bool full = fullscreen;
        if (ImGui::Checkbox("Fullscreen", &full)) choice = Choice::ToggleFullscreen;
        // The zoom's limits are the level's (its CameraZoom); the view follows when the game resumes.
        float closest = 0.6f, farthest = 1.5f;
        if (CameraZoom* z = scene ? scene->FindObjectOfType<CameraZoom>() : nullptr) {
          closest = std::min(z->closest, z->farthest);
          farthest = std::max(z->closest, z->farthest);
        }
        float zoom = std::clamp(Settings::Get(CameraZoom::kZoomSetting), closest, farthest);
        ImGui::TextUnformatted("Camera zoom (closer to the left)");
        ImGui::SetNextItemWidth(w);
        if (ImGui::SliderFloat("##zoom", &zoom, closest, farthest, "%.2f")) Settings::Set(CameraZoom::kZoomSetting, zoom);
        // The volumes in whole percent; the window hands them to the mixer every frame.
        for (const FloatSetting* volume : {&GameAudio::kMusicVolumeSetting, &GameAudio::kEffectsVolumeSetting}) {
          bool music = volume == &GameAudio::kMusicVolumeSetting;
          int percent = static_cast<int>(std::lround(Settings::Get(*volume) * 100));
          ImGui::TextUnformatted(music ? "Music volume" : "Effects volume");
          ImGui::SetNextItemWidth(w);
          if (ImGui::SliderInt(music ? "##music" : "##effects", &percent, 0, 100, "%d %%"))
            Settings::Set(*volume, static_cast<float>(percent) / 100.0f);
        }
        // Time away: whether the world goes on while the game is closed, for how long at most, and the
        // rewarded "double it" on the welcome-back panel. Read at the next start.
        bool away = Settings::Get(TimeAway::kEnabledSetting);
        if (ImGui::Checkbox("Time away: the world goes on while closed", &away)) Settings::Set(TimeAway::kEnabledSetting, away);
        int minutes = static_cast<int>(std::lround(Settings::Get(TimeAway::kMaxMinutesSetting)));
        ImGui::TextUnformatted("Time away: at most (minutes)");
        ImGui::SetNextItemWidth(w);
        if (ImGui::SliderInt("##awaymax", &minutes, 0, 120, "%d min"))
          Settings::Set(TimeAway::kMaxMinutesSetting, static_cast<float>(minutes));
        bool twice = Settings::Get(TimeAway::kDoubleOfferSetting);
        if (ImGui::Checkbox("Time away: offer to double it for a video", &twice))
          Settings::Set(TimeAway::kDoubleOfferSetting, twice);
        ImGui::Separator();
        if (ImGui::Button("Reset progress", {w, 0})) page_ = Page::ConfirmReset;
        if (ImGui::Button("Back", {w, 0})) page_ = Page::Main;
        break;
      }
      case Page::ConfirmReset:
        ImGui::TextWrapped("Erase the saved game and start again from the beginning? Settings are kept.");
        if (ImGui::Button("Yes, erase", {w * 0.5f - 4, 0})) {
          choice = Choice::ResetProgress;
          page_ = Page::Main;
        }
        ImGui::SameLine();
        if (ImGui::Button("No", {-1, 0})) page_ = Page::Settings;
        break;
    }
  }
  ImGui::End();
  return choice;
}
