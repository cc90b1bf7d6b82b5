// From devices to the game's joystick, keys and button clicks.
#include <gtest/gtest.h>

#include <cmath>

#include "app/frontend/InputMapping.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/TestWorld.h"

namespace {
void ExpectStick(Vec2 got, Vec2 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}
constexpr float kD = 0.70710678f;

SDL_Event Key(SDL_Keycode k, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = k;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}
SDL_Event Mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}
}  // namespace

TEST(InputMapping, KeysGiveUnitDirections) {
  struct Case {
    bool up, down, left, right;
    Vec2 want;
  };
  for (const Case& c : {Case{false, false, false, false, {0, 0}}, Case{true, false, false, false, {0, 1}},
                        Case{false, true, false, false, {0, -1}}, Case{false, false, true, false, {-1, 0}},
                        Case{true, false, false, true, {kD, kD}}, Case{false, true, true, false, {-kD, -kD}},
                        Case{true, true, false, false, {0, 0}}, Case{true, true, true, false, {-1, 0}}})
    ExpectStick(KeyboardStick(c.up, c.down, c.left, c.right), c.want,
                std::to_string(c.up) + std::to_string(c.down) + std::to_string(c.left) + std::to_string(c.right));
}

TEST(InputMapping, GamepadStickHasADeadZoneAndUpIsPositive) {
  struct Case {
    int x, y;
    Vec2 want;
  };
  const int dz = static_cast<int>(kGamepadDeadZone * 32767);
  for (const Case& c : {Case{0, 0, {0, 0}}, Case{dz - 200, 0, {0, 0}}, Case{-(dz - 200) * 7 / 10, (dz - 200) * 7 / 10, {0, 0}},  // a radial zone: the diagonal too
                       
                        Case{32767, 0, {1, 0}}, Case{0, -32768, {0, 1}}, Case{0, 32767, {0, -1}},
                        Case{32767, 32767, {kD, -kD}}})
    ExpectStick(GamepadStick(c.x, c.y), c.want, std::to_string(c.x) + "," + std::to_string(c.y));
  // Just past the dead zone the push starts from zero, not with a jump.
  Vec2 edge = GamepadStick(static_cast<int>((kGamepadDeadZone + 0.02f) * 32767), 0);
  EXPECT_GT(edge.x, 0);
  EXPECT_LT(edge.x, 0.05f);
}

TEST(InputMapping, DragStickFollowsTheDragFromWherePressed) {
  DragStick s;
  EXPECT_FALSE(s.held());
  s.Press({400, 300}, 60);
  ExpectStick(s.value(), {0, 0}, "pressed");
  s.Move({400, 270});  // 30 px up on screen
  ExpectStick(s.value(), {0, 0.5f}, "half up");
  s.Move({600, 300});  // far to the right: a full push
  ExpectStick(s.value(), {1, 0}, "clamped right");
  s.Release();
  EXPECT_FALSE(s.held());
  ExpectStick(s.value(), {0, 0}, "released");
}

TEST(InputRouter, KeysFeedTheGameOncePerPress) {
  TestWorld w;
  InputRouter r;
  Vec2 win{1280, 720};
  r.Handle(Key(SDLK_w, true), w.scene.get(), win, false);
  r.Handle(Key(SDLK_RIGHT, true), w.scene.get(), win, false);
  r.Handle(Key(SDLK_SPACE, true), w.scene.get(), win, false);
  r.Update();
  w.step();
  ExpectStick(Input::joystick(), {kD, kD}, "up + right");
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  r.Handle(Key(SDLK_SPACE, true, true), w.scene.get(), win, false);  // auto-repeat is not a new press
  r.Update();
  w.step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  r.Handle(Key(SDLK_w, false), w.scene.get(), win, false);
  r.Handle(Key(SDLK_RIGHT, false), w.scene.get(), win, false);
  r.Handle(Key(SDLK_SPACE, false), w.scene.get(), win, false);
  r.Update();
  w.step();
  ExpectStick(Input::joystick(), {0, 0}, "released");
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  // Escape and F11 are the window's.
  EXPECT_EQ(GameKeyOf(SDLK_ESCAPE), KeyCode::None);
  EXPECT_EQ(GameKeyOf(SDLK_F11), KeyCode::None);
  EXPECT_EQ(GameKeyOf(SDLK_x), KeyCode::X);
}

TEST(InputRouter, ClicksReachButtonsAndDragsElsewhereMoveTheStick) {
  TestWorld w;
  Vec2 win{1280, 720};
  Canvas::SetScreenSize(win);
  GameObject* canvas = w.Create("Canvas");
  auto* crt = canvas->ReplaceTransform<RectTransform>();
  crt->anchorMin = {0, 0};
  crt->anchorMax = {1, 1};
  crt->sizeDelta = {0, 0};
  canvas->AddComponent<Canvas>()->referenceResolution = win;
  GameObject* go = w.Create("Buy", canvas);
  auto* rt = go->ReplaceTransform<RectTransform>();
  rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
  rt->anchoredPosition = {100, 100};  // from the bottom left: window y 520..620
  rt->sizeDelta = {200, 100};
  go->AddComponent<Image>();
  auto* button = go->AddComponent<Button>();
  int clicks = 0;
  button->AddListener([&] { ++clicks; });
  InputRouter r;
  Scene* s = w.scene.get();

  // Pressed and released over the button: one click, no stick.
  r.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 150, 600), s, win, false);
  EXPECT_FALSE(r.drag().held());
  r.Handle(Mouse(SDL_MOUSEBUTTONUP, 160, 590), s, win, false);
  EXPECT_EQ(clicks, 1);
  // Pressed on it, released elsewhere: no click.
  r.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 150, 600), s, win, false);
  r.Handle(Mouse(SDL_MOUSEBUTTONUP, 900, 100), s, win, false);
  EXPECT_EQ(clicks, 1);
  // Not interactable: nothing happens.
  button->interactable = false;
  r.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 150, 600), s, win, false);
  r.Handle(Mouse(SDL_MOUSEBUTTONUP, 150, 600), s, win, false);
  EXPECT_EQ(clicks, 1);

  // Anywhere else the press puts the stick's base there; dragging left pushes it left.
  r.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 800, 300), s, win, false);
  ASSERT_TRUE(r.drag().held());
  r.Handle(Mouse(SDL_MOUSEMOTION, 500, 300), s, win, false);
  r.Update();
  ExpectStick(Input::joystick(), {-1, 0}, "dragged left");
  r.Handle(Mouse(SDL_MOUSEBUTTONUP, 500, 300), s, win, false);
  r.Update();
  ExpectStick(Input::joystick(), {0, 0}, "let go");
  // The pause menu has the mouse: the game gets nothing.
  r.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 800, 300), s, win, true);
  EXPECT_FALSE(r.drag().held());
  Canvas::SetScreenSize({});
}
