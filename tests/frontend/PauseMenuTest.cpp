// The pause menu lies over everything (a full-screen ad too) and takes the clicks there; its settings page sets
// the player's settings and asks before erasing the save; Escape and Return close what lies on top.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <nlohmann/json.hpp>

#include "OverlayTestSupport.h"
#include "app/GameAudio.h"
#include "app/TimeAway.h"
#include "app/frontend/AdOverlay.h"
#include "app/frontend/PauseMenu.h"
#include "camera/CameraZoom.h"
#include "platform/services/AdLayer.h"
#include "platform/services/Review.h"
#include "platform/services/ServiceSettings.h"
#include "platform/settings/Settings.h"
#include "support/TestWorld.h"

namespace {
class PauseMenuTest : public OverlayTest {
 protected:
  void SetUp() override {
    Settings::Close();
    OverlayTest::SetUp();
  }
  void TearDown() override {
    OverlayTest::TearDown();
    Settings::Close();
  }

  // One frame of the window's overlays in the window's order: ads and dialogs, then the menu.
  PauseMenu::Choice Frame(ImVec2 mouse = {-1, -1}, bool down = false) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = mouse;
    io.MouseDown[0] = down;
    ImGui::NewFrame();
    AdOverlay::Draw({screen.x, screen.y}, menu.isOpen());
    PauseMenu::Choice c = menu.Draw({screen.x, screen.y}, world.scene.get(), false);
    ImGui::Render();
    return c;
  }
  void Settle() {
    for (int i = 0; i < 3; ++i) Frame();  // new windows take a frame to size themselves
  }
  // Clicks the menu's row `row` (0 the first widget under the title); the last frame's choice.
  PauseMenu::Choice ClickRow(int row) {
    ImGuiWindow* w = ImGui::FindWindowByName("###menu");
    EXPECT_NE(w, nullptr);
    if (!w) return PauseMenu::Choice::None;
    float h = ImGui::GetFrameHeight(), gap = ImGui::GetStyle().ItemSpacing.y;
    return ClickAt({w->DC.CursorStartPos.x + 4, w->DC.CursorStartPos.y + row * (h + gap) + h / 2});
  }
  // A click at a point of the screen (the mouse moved there, pressed, released); the release frame's choice.
  PauseMenu::Choice ClickAt(ImVec2 at) {
    Frame(at);
    Frame(at, true);
    PauseMenu::Choice c = Frame(at, false);
    Settle();
    return c;
  }

  PauseMenu menu;
};
}  // namespace

// The menu had been opened once before the first ad: the ad's windows, made later, lay over it and Resume could
// not be clicked.
TEST_F(PauseMenuTest, ResumeWorksOverAnAdvertisement) {
  menu.Open();
  Settle();
  menu.Close();
  Settle();
  world.advance(4);
  ASSERT_TRUE(AdLayer::isInterstitialReady());
  AdLayer::ShowInterstitial();
  world.advance(3.5);
  Settle();
  menu.Open();
  Settle();
  EXPECT_EQ(ClickRow(0), PauseMenu::Choice::Resume);
  // The ad's skip button under the menu took no click.
  EXPECT_TRUE(AdLayer::fullscreenShowing());
}

TEST_F(PauseMenuTest, TheSettingsPageSetsTheZoomAndAsksBeforeErasingTheSave) {
  menu.Open();
  Settle();
  EXPECT_EQ(ClickRow(1), PauseMenu::Choice::None);  // Settings
  ASSERT_EQ(menu.page(), PauseMenu::Page::Settings);
  // Fullscreen, the zoom's label and slider, a separator, then "Reset progress".
  EXPECT_EQ(ClickRow(0), PauseMenu::Choice::ToggleFullscreen);
  ImGuiWindow* w = ImGui::FindWindowByName("###menu");
  ASSERT_NE(w, nullptr);
  float h = ImGui::GetFrameHeight(), gap = ImGui::GetStyle().ItemSpacing.y;
  float sliderY = w->DC.CursorStartPos.y + (h + gap) + ImGui::GetTextLineHeight() + gap + h / 2;
  ImVec2 left{w->Pos.x + ImGui::GetStyle().WindowPadding.x + 2, sliderY};
  Frame(left);
  Frame(left, true);
  Frame(left, false);
  EXPECT_NEAR(Settings::Get(CameraZoom::kZoomSetting), 0.6f, 0.02f);  // the closest view at the left end

  menu.OnKey();  // Escape: back to the first page
  EXPECT_EQ(menu.page(), PauseMenu::Page::Main);
  Settle();  // the first page is centred at its own height
  ClickRow(1);
  ImGuiWindow* page = ImGui::FindWindowByName("###menu");
  ASSERT_NE(page, nullptr);
  // "Reset progress", then "Back", fill the bottom of the page.
  float bottom = page->Pos.y + page->Size.y - ImGui::GetStyle().WindowPadding.y;
  ImVec2 reset{page->Pos.x + page->Size.x / 2, bottom - h - gap - h / 2};
  EXPECT_EQ(ClickAt(reset), PauseMenu::Choice::None);
  ASSERT_EQ(menu.page(), PauseMenu::Page::ConfirmReset);
  // Return takes "No".
  menu.OnKey();
  Settle();
  EXPECT_EQ(menu.page(), PauseMenu::Page::Settings);
  EXPECT_EQ(ClickAt(reset), PauseMenu::Choice::None);
  ASSERT_EQ(menu.page(), PauseMenu::Page::ConfirmReset);
  ImGuiWindow* confirm = ImGui::FindWindowByName("###menu");
  ASSERT_NE(confirm, nullptr);
  float yes = confirm->Pos.y + confirm->Size.y - ImGui::GetStyle().WindowPadding.y - h / 2;
  EXPECT_EQ(ClickAt({confirm->Pos.x + confirm->Size.x * 0.25f, yes}), PauseMenu::Choice::ResetProgress);
}

// The two volumes: each slider's ends give 0 and 100 % in the settings file, and a mixer made or refreshed
// afterwards plays at them.
TEST_F(PauseMenuTest, TheVolumeSlidersSetTheMixersVolumes) {
  menu.Open();
  Settle();
  ClickRow(1);  // Settings
  ASSERT_EQ(menu.page(), PauseMenu::Page::Settings);
  ImGuiWindow* w = ImGui::FindWindowByName("###menu");
  ASSERT_NE(w, nullptr);
  float h = ImGui::GetFrameHeight(), gap = ImGui::GetStyle().ItemSpacing.y, text = ImGui::GetTextLineHeight();
  // Fullscreen, then three labelled sliders: the zoom, the music, the effects.
  auto sliderY = [&](int k) { return w->DC.CursorStartPos.y + (h + gap) + k * (text + gap + h + gap) + text + gap + h / 2; };
  float left = w->Pos.x + ImGui::GetStyle().WindowPadding.x + 2;
  float right = w->Pos.x + w->Size.x - ImGui::GetStyle().WindowPadding.x - 2;
  ClickAt({left, sliderY(1)});
  EXPECT_FLOAT_EQ(Settings::Get(GameAudio::kMusicVolumeSetting), 0.0f);
  EXPECT_FLOAT_EQ(Settings::Get(GameAudio::kEffectsVolumeSetting), 1.0f);  // untouched: its default
  ClickAt({left, sliderY(2)});
  EXPECT_FLOAT_EQ(Settings::Get(GameAudio::kEffectsVolumeSetting), 0.0f);
  {
    GameAudio audio;
    EXPECT_FLOAT_EQ(audio.mixer().musicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(audio.mixer().effectsVolume(), 0.0f);
    ClickAt({right, sliderY(1)});
    EXPECT_FLOAT_EQ(Settings::Get(GameAudio::kMusicVolumeSetting), 1.0f);
    EXPECT_FLOAT_EQ(audio.mixer().musicVolume(), 0.0f);  // until the window hands it over
    audio.ApplyVolumes();
    EXPECT_FLOAT_EQ(audio.mixer().musicVolume(), 1.0f);
  }
  // The zoom above them kept its value.
  EXPECT_FALSE(Settings::Has(CameraZoom::kZoomSetting.key));
}

// Below the volumes, the time away: its switch, its cap (the slider's left end is none) and the offer to double it.
TEST_F(PauseMenuTest, TheTimeAwayControlsSetTheirSettings) {
  menu.Open();
  Settle();
  ClickRow(1);  // Settings
  ASSERT_EQ(menu.page(), PauseMenu::Page::Settings);
  ImGuiWindow* w = ImGui::FindWindowByName("###menu");
  ASSERT_NE(w, nullptr);
  float h = ImGui::GetFrameHeight(), gap = ImGui::GetStyle().ItemSpacing.y, text = ImGui::GetTextLineHeight();
  float slider = text + gap + h + gap, top = w->DC.CursorStartPos.y;
  float left = w->Pos.x + ImGui::GetStyle().WindowPadding.x + 2;
  // Fullscreen and three sliders (zoom, music, effects) come first.
  float away = top + (h + gap) + 3 * slider + h / 2;
  ASSERT_TRUE(Settings::Get(TimeAway::kEnabledSetting));
  ClickAt({left + 4, away});
  EXPECT_FALSE(Settings::Get(TimeAway::kEnabledSetting));
  ClickAt({left, top + 2 * (h + gap) + 3 * slider + text + gap + h / 2});
  EXPECT_FLOAT_EQ(Settings::Get(TimeAway::kMaxMinutesSetting), 0.0f);
  ASSERT_FALSE(Settings::Get(TimeAway::kDoubleOfferSetting));
  ClickAt({left + 4, top + 2 * (h + gap) + 4 * slider + h / 2});
  EXPECT_TRUE(Settings::Get(TimeAway::kDoubleOfferSetting));
  EXPECT_FALSE(Settings::Get(TimeAway::kEnabledSetting)) << "the other controls leave the switch alone";
}

TEST_F(PauseMenuTest, EscapeAndReturnCloseWhatLiesOnTop) {
  // The menu: either key resumes from the first page.
  menu.Open();
  EXPECT_EQ(menu.OnKey(), PauseMenu::Choice::Resume);
  // The review dialog closes with either key.
  for (bool escape : {true, false}) {
    Review::SetWaitForClose(true);
    std::shared_ptr<ReviewOperation> op = Review::LaunchReviewFlow("info");
    ASSERT_TRUE(Review::dialogOpen());
    EXPECT_TRUE(AdOverlay::CloseWithKey(escape));
    EXPECT_FALSE(Review::dialogOpen());
    EXPECT_TRUE(Review::isDone(*op));
  }
  EXPECT_FALSE(AdOverlay::CloseWithKey(false));  // nothing on screen: Return goes to the game
  // An ad: Return takes its button once it shows; Escape is left to open the menu.
  world.advance(4);
  AdLayer::ShowInterstitial();
  world.advance(1);
  EXPECT_FALSE(AdOverlay::CloseWithKey(false));
  EXPECT_FALSE(AdOverlay::CloseWithKey(true));
  world.advance(2.5);
  EXPECT_TRUE(AdOverlay::CloseWithKey(false));
  world.step();
  EXPECT_FALSE(AdLayer::fullscreenShowing());
}
