/*
 * Builds the "Paused" box anew on each call and reports the button clicked in it. Draw leaves
 * open_ alone, so the caller must act on the choice, for instance by calling Close on Resume.
 */
#include "app/frontend/PauseMenu.h"

#include <imgui.h>

PauseMenu::Choice PauseMenu::Draw(Vec2 screen) {
  if (!open_) return Choice::None;
  // The background list lies behind ImGui's windows, so the box itself is not dimmed.
  ImGui::GetBackgroundDrawList()->AddRectFilled({0, 0}, {screen.x, screen.y}, IM_COL32(0, 0, 0, 110));
  ImGui::SetNextWindowPos({screen.x * 0.5f, screen.y * 0.5f}, ImGuiCond_Always, {0.5f, 0.5f});
  ImGui::SetNextWindowSize({300, 0}, ImGuiCond_Always);
  Choice choice = Choice::None;
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                           ImGuiWindowFlags_NoSavedSettings;
  if (ImGui::Begin("Paused", nullptr, flags)) {
    float w = ImGui::GetContentRegionAvail().x;
    if (ImGui::Button("Resume", {w, 0})) choice = Choice::Resume;
    if (ImGui::Button("Quit", {w, 0})) choice = Choice::Quit;
  }
  // ImGui wants End even when Begin returned false.
  ImGui::End();
  return choice;
}
