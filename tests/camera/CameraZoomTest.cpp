// The player's zoom: the same presses give the same view at any frame rate, and a broken saved zoom gives a
// usable view.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "camera/CameraZoom.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/input/Input.h"
#include "platform/settings/Settings.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

namespace {
struct ZoomWorld : TestWorld {
  ZoomWorld() {
    Settings::Close();
    zoom = Create("Cameras")->AddComponent<CameraZoom>();
    shot = Create("PlayerCamera")->AddComponent<VirtualCamera>();
  }
  CameraZoom* zoom;
  VirtualCamera* shot;
};
}  // namespace

TEST(CameraZoom, ThePlayersZoomEasesTheSameAtAnyFrameRate) {
  float shownAt[2] = {0, 0};
  const float fps[2] = {30, 375};
  for (int i = 0; i < 2; ++i) {
    ZoomWorld w;
    w.step();
    Input::TapKey(KeyCode::Minus);
    // 0.2 s of frames at this rate; the press is read by the first of them, which eases too.
    w.step(static_cast<int>(std::lround(0.2f * fps[i])), 1.0f / fps[i]);
    EXPECT_FLOAT_EQ(w.zoom->zoom, 1.15f);
    shownAt[i] = w.zoom->shownZoom();
    EXPECT_FLOAT_EQ(w.shot->distanceScale, shownAt[i]);
    EXPECT_GT(shownAt[i], 1.0f);
    EXPECT_LT(shownAt[i], 1.15f);
  }
  // The easing is exponential in time: the same after 6 frames of 1/30 s as after 75 of 1/375 s.
  EXPECT_NEAR(shownAt[0], shownAt[1], 1e-4f);
}

TEST(CameraZoom, ABrokenSavedZoomGivesAUsableView) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float saved;
    float zoom;
    bool warned;
  } cases[] = {{0.8f, 0.8f, false}, {9, 1.5f, false}, {0.01f, 0.6f, false}, {-3, 0.6f, false}, {nan, 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.saved);
    ZoomWorld w;
    LogCapture log;
    w.store().SetFloat(CameraZoom::kZoomKey, c.saved);
    w.step();
    EXPECT_FLOAT_EQ(w.zoom->zoom, c.zoom);
    EXPECT_FLOAT_EQ(w.shot->distanceScale, c.zoom);
    EXPECT_EQ(log.Count("zoom: the saved value is not a number"), c.warned ? 1 : 0);
    // Taken over by the settings once (a number only): a later start reads the settings, not the save.
    EXPECT_EQ(Settings::Has(CameraZoom::kZoomSetting.key), !c.warned);
  }
}

// The zoom is a setting, not saved progress: the settings win over an old save's value, and a zoom chosen on the
// settings page reaches the view without a key press.
TEST(CameraZoom, TheZoomIsASettingThatTheViewFollows) {
  ZoomWorld w;
  Settings::Set(CameraZoom::kZoomSetting, 1.3f);
  w.store().SetFloat(CameraZoom::kZoomKey, 0.7f);
  w.step();
  EXPECT_FLOAT_EQ(w.zoom->zoom, 1.3f);
  Input::TapKey(KeyCode::Plus);
  w.step();
  EXPECT_FLOAT_EQ(Settings::Get(CameraZoom::kZoomSetting), 1.3f / 1.15f);
  Settings::Set(CameraZoom::kZoomSetting, 0.8f);
  w.advance(1);
  EXPECT_FLOAT_EQ(w.zoom->zoom, 0.8f);
  EXPECT_FLOAT_EQ(w.shot->distanceScale, 0.8f);
  // Beyond the level's limits on the settings page: brought into them.
  Settings::Set(CameraZoom::kZoomSetting, 4);
  w.step();
  EXPECT_FLOAT_EQ(w.zoom->zoom, 1.5f);
  Settings::Close();
}
