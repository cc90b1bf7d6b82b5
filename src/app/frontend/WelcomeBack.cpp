/*
 * Draws the two time-away screens with ImGui, keeping no state between frames: everything shown
 * comes in as arguments. DrawProgress only paints, while DrawPanel also reports the button clicked
 * in that frame, and the caller must act on it and stop calling to close the panel. Both need an
 * ImGui frame already begun and size themselves from the screen's height.
 */
#include "app/frontend/WelcomeBack.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace {
constexpr ImGuiWindowFlags kPanel = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                    ImGuiWindowFlags_NoSavedSettings;

// Rounds to whole minutes before splitting them, so 3580 s becomes 60 minutes and reads "1 h",
// never "60 min"; 5400 s reads "1 h 30 min" and 20 s reads "0 min".
std::string Duration(double seconds) {
  int minutes = static_cast<int>(std::lround(seconds / 60));
  if (minutes < 60) return fmt::format("{0} min", minutes);
  return minutes % 60 == 0 ? fmt::format("{0} h", minutes / 60) : fmt::format("{0} h {1} min", minutes / 60, minutes % 60);
}
}  // namespace

void WelcomeBack::DrawProgress(Vec2 screen, double progress, double seconds) {
  // The layout is made for a height of 720: 1080 gives 1.5, and smaller screens stay at 1 so the
  // text does not shrink.
  float scale = std::max(1.0f, screen.y / 720.0f);
  ImDrawList* draw = ImGui::GetBackgroundDrawList();
  draw->AddRectFilled({0, 0}, {screen.x, screen.y}, IM_COL32(24, 30, 38, 255));
  ImGui::SetNextWindowPos({screen.x * 0.5f, screen.y * 0.5f}, ImGuiCond_Always, {0.5f, 0.5f});
  ImGui::SetNextWindowSize({460 * scale, 0}, ImGuiCond_Always);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0, 0, 0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  if (ImGui::Begin("##timeaway", nullptr, kPanel | ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoInputs)) {
    ImGui::SetWindowFontScale(1.6f * scale);
    ImGui::TextUnformatted("While you were away\xE2\x80\xA6");  // the ellipsis, in UTF-8
    ImGui::SetWindowFontScale(scale);
    ImGui::TextUnformatted(fmt::format("Your crews kept working for {0}.", Duration(seconds)).c_str());
    ImGui::Spacing();
    ImGui::PushStyleColor(ImGuiCol_PlotHistogram, IM_COL32(240, 176, 48, 255));
    ImGui::ProgressBar(static_cast<float>(std::clamp(progress, 0.0, 1.0)), {-1, 22 * scale});
    ImGui::PopStyleColor();
  }
  // ImGui wants End after every Begin, whatever Begin returned, so it stands outside the if; the
  // pops then undo the two pushes made before it.
  ImGui::End();
  ImGui::PopStyleVar();
  ImGui::PopStyleColor();
}

WelcomeBack::Choice WelcomeBack::DrawPanel(Vec2 screen, const TimeAwaySummary& s, bool offerDouble, bool rewardedReady) {
  float scale = std::max(1.0f, screen.y / 720.0f);
  ImGui::SetNextWindowPos({screen.x * 0.5f, screen.y * 0.5f}, ImGuiCond_Always, {0.5f, 0.5f});
  ImGui::SetNextWindowSize({440 * scale, 0}, ImGuiCond_Always);
  Choice choice = Choice::None;
  // ImGui takes the window's identity from the part after ###, so the visible title can change
  // without making it a new window.
  if (ImGui::Begin("Welcome back!###welcomeback", nullptr, kPanel)) {
    // Raises the panel in display order without focusing it, which every frame would disturb a
    // button being pressed.
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    ImGui::SetWindowFontScale(scale);
    ImGui::TextUnformatted(fmt::format("You were away {0}. Meanwhile:", Duration(s.seconds)).c_str());
    ImGui::Spacing();
    ImGui::BulletText("%s", fmt::format("{0} money earned into the piles", s.moneyIntoPiles).c_str());
    ImGui::BulletText("%s", fmt::format("{0} car{1} served", s.carsServed, s.carsServed == 1 ? "" : "s").c_str());
    ImGui::BulletText("%s", fmt::format("{0} barrel{1} filled", s.barrelsFilled, s.barrelsFilled == 1 ? "" : "s").c_str());
    ImGui::Spacing();
    float w = ImGui::GetContentRegionAvail().x;
    if (offerDouble) {
      // A disabled button never reports a click, so Double comes back only while a video is ready.
      // BeginDisabled and EndDisabled must stay paired under the same condition.
      if (!rewardedReady) ImGui::BeginDisabled();
      if (ImGui::Button(rewardedReady ? "Double it (watch a video)" : "Double it (no video ready)", {w, 0}))
        choice = Choice::Double;
      if (!rewardedReady) ImGui::EndDisabled();
    }
    if (ImGui::Button("OK", {w, 0})) choice = Choice::Ok;
  }
  ImGui::End();
  return choice;
}
