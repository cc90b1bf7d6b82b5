#include <gtest/gtest.h>

#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiQueries.h"

namespace {
const Vec2 kScreen{1080, 1920};

GameObject* MakeCanvas(Scene& s, const char* name, int order, CanvasRenderMode mode = CanvasRenderMode::ScreenSpace) {
  GameObject* g = s.CreateGameObject(name);
  g->ReplaceTransform<RectTransform>();
  auto* c = g->AddComponent<Canvas>();
  c->sortingOrder = order;
  c->renderMode = mode;
  return g;
}

// A box centred at (x, y) in canvas pixels (the canvas is the reference 1080 x 1920).
GameObject* MakeBox(Scene& s, GameObject* parent, const char* name, Vec2 centre, Vec2 size) {
  GameObject* g = s.CreateGameObject(name, parent->transform());
  auto* rt = g->ReplaceTransform<RectTransform>();
  rt->anchorMin = rt->anchorMax = {0, 0};
  rt->anchoredPosition = centre;
  rt->sizeDelta = size;
  return g;
}

Button* MakeButton(Scene& s, GameObject* parent, const char* name, Vec2 centre) {
  GameObject* g = MakeBox(s, parent, name, centre, {200, 100});
  g->AddComponent<Image>();
  return g->AddComponent<Button>();
}
}  // namespace

TEST(UiQueries, CanvasGroupAlphasMultiplyUpTheHierarchy) {
  Scene s;
  GameObject* canvas = MakeCanvas(s, "Popup", 0);
  GameObject* panel = MakeBox(s, canvas, "Panel", {540, 960}, {500, 500});
  GameObject* label = MakeBox(s, panel, "Label", {0, 0}, {100, 50});
  auto* text = label->AddComponent<TextMeshProUGUI>();
  canvas->AddComponent<CanvasGroup>()->alpha = 0.5f;
  auto* inner = panel->AddComponent<CanvasGroup>();
  inner->alpha = 0.4f;
  EXPECT_NEAR(UiQueries::EffectiveAlpha(label), 0.2f, 1e-6f);
  EXPECT_TRUE(UiQueries::IsVisible(text));
  inner->ignoreParentGroups = true;
  EXPECT_NEAR(UiQueries::EffectiveAlpha(label), 0.4f, 1e-6f);
  inner->ignoreParentGroups = false;
  inner->setEnabled(false);
  EXPECT_NEAR(UiQueries::EffectiveAlpha(label), 0.5f, 1e-6f);
  // Not visible: faded out by a group, transparent itself, disabled, inactive, or in a disabled canvas.
  inner->setEnabled(true);
  inner->alpha = 0;
  EXPECT_FALSE(UiQueries::IsVisible(text));
  inner->alpha = 1;
  text->color.a = 0;
  EXPECT_FALSE(UiQueries::IsVisible(text));
  text->color.a = 1;
  text->setEnabled(false);
  EXPECT_FALSE(UiQueries::IsVisible(text));
  text->setEnabled(true);
  canvas->GetComponent<Canvas>()->setEnabled(false);
  EXPECT_FALSE(UiQueries::IsVisible(text));
  canvas->GetComponent<Canvas>()->setEnabled(true);
  panel->SetActive(false);
  EXPECT_FALSE(UiQueries::IsVisible(text));
}

TEST(UiQueries, HitTestPicksTheTopmostElement) {
  Scene s;
  GameObject* hud = MakeCanvas(s, "HUD", 0);
  GameObject* popup = MakeCanvas(s, "Popup", 5);
  GameObject* world = MakeCanvas(s, "Sign", 10, CanvasRenderMode::WorldSpace);
  Button* hudButton = MakeButton(s, hud, "Exit", {540, 960});
  Button* popupButton = MakeButton(s, popup, "Buy", {600, 960});
  Button* later = MakeButton(s, popup, "Close", {650, 960});  // a later sibling, drawn over Buy
  MakeButton(s, world, "WorldButton", {540, 960});             // world canvases take no screen clicks

  EXPECT_EQ(UiQueries::HitTest(s, {460, 960}, kScreen), hudButton);   // only the HUD button is there
  EXPECT_EQ(UiQueries::HitTest(s, {520, 960}, kScreen), popupButton);  // higher sorting order wins
  EXPECT_EQ(UiQueries::HitTest(s, {620, 960}, kScreen), later);
  EXPECT_EQ(UiQueries::HitTest(s, {100, 100}, kScreen), nullptr);
  // On a screen twice the reference size the same spot is at twice the pixels.
  EXPECT_EQ(UiQueries::HitTest(s, {920, 1920}, {2160, 3840}), hudButton);

  // A label inside a button still clicks the button; a plain panel on top blocks what is below.
  GameObject* label = MakeBox(s, later->gameObject(), "Label", {100, 50}, {50, 50});
  label->GetComponent<RectTransform>()->anchorMin = label->GetComponent<RectTransform>()->anchorMax = {0, 0};
  label->AddComponent<Text>();
  EXPECT_EQ(UiQueries::HitTest(s, {650, 960}, kScreen), later);
  GameObject* blocker = MakeBox(s, popup, "Backdrop", {540, 960}, {1080, 1920});
  auto* backdrop = blocker->AddComponent<Image>();
  EXPECT_EQ(UiQueries::HitTest(s, {460, 960}, kScreen), nullptr);
  backdrop->raycastTarget = false;
  EXPECT_EQ(UiQueries::HitTest(s, {460, 960}, kScreen), hudButton);

  // Hidden or non-blocking popups let clicks through; a scaled-away button is not hit.
  popup->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  EXPECT_EQ(UiQueries::HitTest(s, {520, 960}, kScreen), hudButton);
  hud->GetComponent<Canvas>()->setEnabled(false);
  EXPECT_EQ(UiQueries::HitTest(s, {520, 960}, kScreen), nullptr);
  hud->GetComponent<Canvas>()->setEnabled(true);
  hudButton->transform()->setLocalScale({0, 0, 0});
  EXPECT_EQ(UiQueries::HitTest(s, {520, 960}, kScreen), nullptr);
}

TEST(UiQueries, HitTestHonoursRotationAndButtonsWithoutGraphics) {
  Scene s;
  GameObject* hud = MakeCanvas(s, "HUD", 0);
  GameObject* g = MakeBox(s, hud, "Diamond", {540, 960}, {100, 100});
  auto* b = g->AddComponent<Button>();  // no image: its own box takes the click
  g->transform()->setLocalEulerAngles({0, 0, 45});
  EXPECT_EQ(UiQueries::HitTest(s, {540, 960 + 65}, kScreen), b);   // a tip of the diamond
  EXPECT_EQ(UiQueries::HitTest(s, {540 + 48, 960 + 48}, kScreen), nullptr);  // a corner of the unrotated box
}
