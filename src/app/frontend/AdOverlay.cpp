/*
 * Draws the ad, the banner and the review dialog as ImGui windows, and closes an ad or the dialog
 * by key. Nothing is remembered here between frames: Draw and CloseWithKey both ask AdLayer and
 * Review for the current state, and the buttons call back into those two. An ad on screen comes
 * first in both functions, so while it lasts the banner and the dialog are neither drawn nor
 * reachable by key.
 */
#include "app/frontend/AdOverlay.h"

#include <imgui.h>

#include <cmath>
#include <string>

#include "platform/services/AdLayer.h"
#include "platform/services/Review.h"
#include "platform/services/ServiceSettings.h"

namespace {
// Shared by the overlay's windows. The title bar is off here, and DrawReview takes that one flag
// out again to show its heading.
constexpr ImGuiWindowFlags kPanel = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoTitleBar;

// The ad's title, countdown and progress bar.
void DrawAdFace(Vec2 screen, const AdOnScreen& ad) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  bool rewarded = ad.kind == AdKind::Rewarded;
  // The desktop calls its rewarded offers a bonus (content/settings/desktop-services.json).
  std::string titleText = rewarded ? ServiceSettings::Text("adNetwork", "rewardedTitle", "REWARDED VIDEO") : "ADVERTISEMENT";
  const char* title = titleText.c_str();
  ImGui::SetWindowFontScale(1);
  // Sizes are laid out for a height of 480 and only grow: 1080 gives a scale of 2.25, while 360
  // stays at 1.
  float scale = std::max(1.0f, screen.y / 480.0f);
  ImFont* font = ImGui::GetFont();
  float big = font->FontSize * 2.5f * scale;
  // Measured at the same font size it is drawn with and without wrapping; otherwise the centring
  // below would be off.
  ImVec2 ts = font->CalcTextSizeA(big, FLT_MAX, 0, title);
  dl->AddText(font, big, {(screen.x - ts.x) * 0.5f, screen.y * 0.3f}, IM_COL32(255, 255, 255, 255), title);
  // Rounded up, so 1.8 seconds left shows as 2 and the count reaches 0 only when the time is over.
  // The inner max keeps an overrun from going negative.
  int left = static_cast<int>(std::ceil(std::max(0.0, ad.duration - ad.elapsed)));
  std::string count = ad.canClose ? std::string(rewarded ? "Reward earned" : "Thanks for watching")
                                  : (rewarded ? "Reward in " : "Closes in ") + std::to_string(left) + " s";
  float mid = font->FontSize * 1.6f * scale;
  ImVec2 cs = font->CalcTextSizeA(mid, FLT_MAX, 0, count.c_str());
  dl->AddText(font, mid, {(screen.x - cs.x) * 0.5f, screen.y * 0.45f}, IM_COL32(230, 230, 230, 255), count.c_str());
  // Progress bar of the ad's time.
  float w = screen.x * 0.6f, x0 = (screen.x - w) * 0.5f, y0 = screen.y * 0.55f;
  // An ad without a duration gets a full bar, which also avoids dividing by zero.
  float share = ad.duration > 0 ? static_cast<float>(std::min(1.0, ad.elapsed / ad.duration)) : 1.0f;
  dl->AddRectFilled({x0, y0}, {x0 + w, y0 + 10 * scale}, IM_COL32(255, 255, 255, 60));
  dl->AddRectFilled({x0, y0}, {x0 + w * share, y0 + 10 * scale}, IM_COL32(255, 210, 60, 255));
}

// A full-screen window of one colour under the overlay's own windows, for the duration of `body` (which draws into
// ImGui::GetWindowDrawList()). It takes the clicks that miss the overlay's buttons, so the game below hears none,
// and it stays under the windows begun after it: the foreground draw list would cover even those, buttons included.
template <class Body>
void Backdrop(const char* id, Vec2 screen, ImU32 color, Body body) {
  ImGui::SetNextWindowPos({0, 0}, ImGuiCond_Always);
  ImGui::SetNextWindowSize({screen.x, screen.y}, ImGuiCond_Always);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, color);
  if (ImGui::Begin(id, nullptr,
                   kPanel | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                       ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoFocusOnAppearing))
    body();
  // End and the pops run even when Begin returns false: ImGui wants every Begin matched, and the
  // pops must equal the one colour and two style variables pushed above.
  ImGui::End();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(2);
}

void DrawAd(Vec2 screen, const AdOnScreen& ad, bool underMenu) {
  bool rewarded = ad.kind == AdKind::Rewarded;
  Backdrop("##ad", screen, rewarded ? IM_COL32(24, 40, 70, 255) : IM_COL32(60, 28, 60, 255),
           [&] { DrawAdFace(screen, ad); });
  // The backdrop is already drawn at this point, so the ad still covers the game when it has no
  // button to show.
  if (underMenu || (!ad.canSkip && !ad.canClose)) return;
  // Raised every frame: a click on the backdrop must not leave the button under it.
  ImGui::SetNextWindowFocus();
  // The pivot {1, 0} pins the window's top right corner, so it grows to the left when a longer
  // label widens it.
  ImGui::SetNextWindowPos({screen.x - 16, 16}, ImGuiCond_Always, {1, 0});
  ImGui::SetNextWindowBgAlpha(0.6f);
  if (ImGui::Begin("##adbutton", nullptr, kPanel | ImGuiWindowFlags_AlwaysAutoResize)) {
    ImGui::SetWindowFontScale(std::max(1.0f, screen.y / 480.0f));
    // Close is tested before Skip, as in CloseWithKey, so an ad that allows both is closed and not
    // skipped.
    if (ad.canClose) {
      if (ImGui::Button("Close X")) AdLayer::Close();
    } else if (ImGui::Button(rewarded ? "Skip (no reward)" : "Skip")) {
      AdLayer::Skip();
    }
  }
  ImGui::End();
}

void DrawReview(Vec2 screen, bool underMenu) {
  Backdrop("##reviewdim", screen, IM_COL32(0, 0, 0, 120), [] {});
  if (underMenu) return;
  ImGui::SetNextWindowFocus();
  ImGui::SetNextWindowPos({screen.x * 0.5f, screen.y * 0.5f}, ImGuiCond_Always, {0.5f, 0.5f});
  // A height of 0 lets ImGui fit the window to its content, and the centre pivot above keeps it in
  // the middle whatever height results.
  ImGui::SetNextWindowSize({320, 0}, ImGuiCond_Always);
  if (ImGui::Begin("Enjoying Crudeworks?", nullptr, kPanel & ~ImGuiWindowFlags_NoTitleBar)) {
    ImGui::TextWrapped("Tap a star to rate it on the store.");
    for (int i = 0; i < 5; ++i) {
      if (i) ImGui::SameLine();
      // The five buttons share the label "*", from which ImGui derives their IDs; the pushed index
      // keeps them apart.
      ImGui::PushID(i);
      if (ImGui::Button("*", {44, 44})) Review::CloseDialog();
      ImGui::PopID();
    }
    if (ImGui::Button("Not now", {ImGui::GetContentRegionAvail().x, 0})) Review::CloseDialog();
  }
  ImGui::End();
}

void DrawBanner(Vec2 screen) {
  // Seven percent of the height but at least 40: a height of 1000 gives 70, and 480 would give
  // 33.6 and so gets 40.
  float h = std::max(40.0f, screen.y * 0.07f);
  ImGui::SetNextWindowPos({0, screen.y - h}, ImGuiCond_Always);
  ImGui::SetNextWindowSize({screen.x, h}, ImGuiCond_Always);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(255, 255, 255, 235));
  ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(40, 40, 40, 255));
  if (ImGui::Begin("##banner", nullptr, kPanel | ImGuiWindowFlags_NoScrollbar)) {
    // The tap area goes in first and the cursor is then set back, so the text lies over it. Plain
    // text takes no clicks, so a tap on the words still reaches the button.
    if (ImGui::InvisibleButton("##tap", {screen.x - 16, h - 16})) AdLayer::ClickBanner();
    ImGui::SetCursorPos({12, (h - ImGui::GetTextLineHeight()) * 0.5f});
    ImGui::TextUnformatted("Ad  |  Crude oil futures, one tap away");
  }
  ImGui::End();
  ImGui::PopStyleColor(2);
}

}  // namespace

bool AdOverlay::CloseWithKey(bool escape) {
  AdOnScreen ad = AdLayer::onScreen();
  if (ad.kind != AdKind::None) {
    // Left unused, so that the caller can act on the key.
    if (escape) return false;  // Escape over an ad opens the pause menu
    if (ad.canClose) {
      AdLayer::Close();
      return true;
    }
    if (ad.canSkip) {
      AdLayer::Skip();
      return true;
    }
    // An ad that can be neither closed nor skipped ends the search here; a review dialog waiting
    // behind it is not closed unseen.
    return false;
  }
  if (Review::dialogOpen()) {
    Review::CloseDialog();
    return true;
  }
  return false;
}

void AdOverlay::Draw(Vec2 screen, bool underMenu) {
  AdOnScreen ad = AdLayer::onScreen();
  if (ad.kind != AdKind::None) {
    DrawAd(screen, ad, underMenu);
    return;
  }
  // The banner is drawn before the dialog, whose dimming backdrop covers the full screen.
  if (AdLayer::bannerVisible()) DrawBanner(screen);
  if (Review::dialogOpen()) DrawReview(screen, underMenu);
}
