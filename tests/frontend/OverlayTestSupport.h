#pragma once
// What the front-end's overlay tests share: an ImGui context (the default font built, a 1280 x 720 screen, 1/60 s
// frames) and the simulated ad network up, filling every interstitial (5 s long, skippable after 3 s), with ads and
// the review dialog waiting for the player as in the window.
#include <gtest/gtest.h>
#include <imgui.h>

#include <nlohmann/json.hpp>

#include "platform/services/AdLayer.h"
#include "platform/services/Review.h"
#include "platform/services/ServiceSettings.h"
#include "support/TestWorld.h"

class ImGuiTestContext {
 public:
  explicit ImGuiTestContext(ImVec2 size) {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.Fonts->AddFontDefault();
    unsigned char* px = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
    io.DisplaySize = size;
    io.DeltaTime = 1.0f / 60;
  }
  ~ImGuiTestContext() { ImGui::DestroyContext(); }
  ImGuiTestContext(const ImGuiTestContext&) = delete;
  ImGuiTestContext& operator=(const ImGuiTestContext&) = delete;
};

class OverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ServiceSettings::Merge(nlohmann::json::parse(
        R"({ "adNetwork": { "fillRate": 1, "interstitialResult": "fill", "interstitialSeconds": 5,
                            "interstitialSkipAfter": 3 } })")));
    AdLayer::SetWaitForClose(true);
    ASSERT_TRUE(AdLayer::Initialize("key", {"r"}, {"b"}, {"i"}, false));
  }
  void TearDown() override {
    AdLayer::SetWaitForClose(false);
    Review::SetWaitForClose(false);
    ServiceSettings::Clear();
  }

  ImVec2 screen{1280, 720};
  ImGuiTestContext imgui{screen};
  TestWorld world;
};
