// The window's ad overlay: the full-screen ad and the review dialog's dimming lie under their buttons, so the player
// sees the skip and close buttons and the dialog, and the buttons take the player's click.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <nlohmann/json.hpp>
#include <string>

#include "OverlayTestSupport.h"
#include "app/frontend/AdOverlay.h"
#include "platform/services/AdLayer.h"
#include "platform/services/Review.h"
#include "platform/services/ServiceSettings.h"
#include "support/TestWorld.h"

namespace {
class AdOverlayTest : public OverlayTest {
 protected:
  // One frame of the overlay, with the mouse at `mouse`, pressed or not.
  void Frame(ImVec2 mouse = {-1, -1}, bool down = false) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = mouse;
    io.MouseDown[0] = down;
    ImGui::NewFrame();
    AdOverlay::Draw({screen.x, screen.y});
    ImGui::Render();
  }
  void Click(ImVec2 at) {
    Frame(at);
    Frame(at, true);
    Frame(at, false);
  }
  // Draw lists in display order, back to front, by the window (or layer) that owns each.
  std::vector<std::string> Layers() {
    std::vector<std::string> out;
    ImDrawData* d = ImGui::GetDrawData();
    for (int i = 0; i < d->CmdListsCount; ++i)
      if (d->CmdLists[i]->VtxBuffer.Size > 0) out.push_back(d->CmdLists[i]->_OwnerName);
    return out;
  }
  static int Index(const std::vector<std::string>& layers, const std::string& name) {
    for (size_t i = 0; i < layers.size(); ++i)
      if (layers[i] == name) return static_cast<int>(i);
    return -1;
  }

};
}  // namespace

TEST_F(AdOverlayTest, TheSkipAndCloseButtonsShowAboveTheAdAndEndIt) {
  world.advance(4);  // the network starts and loads an interstitial
  ASSERT_TRUE(AdLayer::isInterstitialReady());
  for (const char* button : {"skip", "close"}) {
    SCOPED_TRACE(button);
    AdLayer::ShowInterstitial();
    world.advance(std::string(button) == "skip" ? 3.5 : 5.5);
    AdOnScreen ad = AdLayer::onScreen();
    ASSERT_EQ(ad.kind, AdKind::Interstitial);
    ASSERT_TRUE(std::string(button) == "skip" ? ad.canSkip : ad.canClose);
    for (int i = 0; i < 3; ++i) Frame();  // new windows take a frame to size themselves
    std::vector<std::string> layers = Layers();
    int backdrop = Index(layers, "##ad"), buttons = Index(layers, "##adbutton");
    ASSERT_GE(backdrop, 0);
    ASSERT_GE(buttons, 0);
    EXPECT_GT(buttons, backdrop) << "the button lies under the ad";
    EXPECT_EQ(layers.back(), "##adbutton");
    // The button sits at the top right corner.
    Click({screen.x - 50, 40});
    world.step();
    EXPECT_FALSE(AdLayer::fullscreenShowing());
    world.advance(4);  // the next interstitial loads
  }
}

TEST_F(AdOverlayTest, TheReviewDialogShowsAboveItsDimmingAndClosesOnNotNow) {
  Review::SetWaitForClose(true);
  std::shared_ptr<ReviewOperation> op = Review::LaunchReviewFlow("info");
  ASSERT_TRUE(Review::dialogOpen());
  for (int i = 0; i < 3; ++i) Frame();
  std::vector<std::string> layers = Layers();
  int dim = Index(layers, "##reviewdim"), dialog = Index(layers, "Enjoying Crudeworks?");
  ASSERT_GE(dim, 0);
  ASSERT_GE(dialog, 0);
  EXPECT_GT(dialog, dim) << "the dialog is dimmed with the game";
  // A click on the dimmed game does nothing; "Not now" (the dialog's last row) closes it.
  Click({100, 100});
  EXPECT_TRUE(Review::dialogOpen());
  ImGuiWindow* w = ImGui::FindWindowByName("Enjoying Crudeworks?");
  ASSERT_NE(w, nullptr);
  float bottom = w->Pos.y + w->Size.y - ImGui::GetStyle().WindowPadding.y;
  Click({w->Pos.x + w->Size.x / 2, bottom - ImGui::GetFrameHeight() / 2});
  EXPECT_FALSE(Review::dialogOpen());
  EXPECT_TRUE(Review::isDone(*op));
}
