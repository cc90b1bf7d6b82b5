// From devices to the game's joystick, keys and button clicks.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "app/frontend/GamepadRumble.h"
#include "app/frontend/InputMapping.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFocus.h"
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
SDL_Event Pad(Uint8 button) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.button = button;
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
  // W and the up arrow are the same direction: letting go of one while the other is held keeps walking.
  r.Handle(Key(SDLK_w, true), w.scene.get(), win, false);
  r.Handle(Key(SDLK_UP, true), w.scene.get(), win, false);
  r.Handle(Key(SDLK_w, false), w.scene.get(), win, false);
  r.Update();
  ExpectStick(Input::joystick(), {0, 1}, "up arrow still held");
  r.Handle(Key(SDLK_UP, false), w.scene.get(), win, false);
  r.Update();
  ExpectStick(Input::joystick(), {0, 0}, "both let go");
  // Escape and F11 are the window's.
  EXPECT_EQ(GameKeyOf(SDLK_ESCAPE), KeyCode::None);
  EXPECT_EQ(GameKeyOf(SDLK_F11), KeyCode::None);
  EXPECT_EQ(GameKeyOf(SDLK_x), KeyCode::X);
}

TEST(InputRouter, ZoomKeysAndTheWheelReachTheGame) {
  TestWorld w;
  InputRouter r;
  Vec2 win{1280, 720};
  // "+" with or without shift (on "="), the keypad's too; "-" likewise.
  for (SDL_Keycode k : {SDLK_PLUS, SDLK_EQUALS, SDLK_KP_PLUS}) EXPECT_EQ(GameKeyOf(k), KeyCode::Plus) << k;
  for (SDL_Keycode k : {SDLK_MINUS, SDLK_KP_MINUS}) EXPECT_EQ(GameKeyOf(k), KeyCode::Minus) << k;
  auto wheel = [](int y, bool flipped = false) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return e;
  };
  // Two notches up between frames read as 2 for one frame, then 0.
  EXPECT_TRUE(r.Handle(wheel(1), w.scene.get(), win, false));
  r.Handle(wheel(1), w.scene.get(), win, false);
  w.step();
  EXPECT_FLOAT_EQ(Input::scroll(), 2);
  w.step();
  EXPECT_FLOAT_EQ(Input::scroll(), 0);
  // A "natural" (flipped) wheel turns the same way for the game; over a window of the UI it is the UI's.
  r.Handle(wheel(-1, true), w.scene.get(), win, false);
  EXPECT_FALSE(r.Handle(wheel(-3), w.scene.get(), win, true));
  w.step();
  EXPECT_FLOAT_EQ(Input::scroll(), 1);
  Input::Reset();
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

  // Buttons whose rectangle a broken value wiped out (a NaN scale, an infinite size) cover no point of the
  // screen: they neither swallow clicks meant for others nor stop the stick.
  button->interactable = true;
  int brokenClicks = 0;
  for (auto [scale, size] : {std::pair{Vec3{std::nanf(""), std::nanf(""), 1}, Vec2{200, 100}},
                             std::pair{Vec3::one(), Vec2{INFINITY, INFINITY}}}) {
    GameObject* bad = w.Create("Broken", canvas);
    auto* brt = bad->ReplaceTransform<RectTransform>();
    brt->sizeDelta = size;
    bad->transform()->setLocalScale(scale);
    bad->AddComponent<Image>();
    bad->AddComponent<Button>()->AddListener([&] { ++brokenClicks; });
  }
  for (SDL_Event e : {Mouse(SDL_MOUSEBUTTONDOWN, 150, 600), Mouse(SDL_MOUSEBUTTONUP, 150, 600)}) r.Handle(e, s, win, false);
  EXPECT_EQ(clicks, 2);
  r.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 800, 300), s, win, false);
  EXPECT_TRUE(r.drag().held()) << "a press on no real button starts the stick";
  r.Handle(Mouse(SDL_MOUSEBUTTONUP, 800, 300), s, win, false);
  EXPECT_EQ(brokenClicks, 0);
  Canvas::SetScreenSize({});
}

// A gamepad (SDL's virtual one) plugged in while the game is paused is there when it resumes; its left stick
// drives the joystick, the haptics' patterns rumble it, and once pulled out the stick is released and nothing
// rumbles any more.
TEST(InputRouter, GamepadsArriveWhilePausedDriveTheStickRumbleAndLeave) {
  TestWorld w;
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  std::vector<std::pair<Uint16, Uint16>> rumbles;
  SDL_VirtualJoystickDesc d{};
  d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  d.naxes = SDL_CONTROLLER_AXIS_MAX;
  d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  d.name = "test pad";
  d.userdata = &rumbles;
  d.Rumble = [](void* user, Uint16 low, Uint16 high) {
    if (low || high) static_cast<std::vector<std::pair<Uint16, Uint16>>*>(user)->push_back({low, high});
    return 0;
  };
  int index = SDL_JoystickAttachVirtualEx(&d);
  ASSERT_GE(index, 0) << SDL_GetError();
  {
    InputRouter r;
    SDL_Event e;
    while (SDL_PollEvent(&e)) r.HandleDevice(e);  // the pause menu is open: only devices get through
    ASSERT_NE(r.gamepad(), nullptr);
    SDL_Joystick* joy = SDL_GameControllerGetJoystick(r.gamepad());
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, 0);
    SDL_GameControllerUpdate();
    r.Update();
    ExpectStick(Input::joystick(), {-1, 0}, "pushed left");

    GamepadRumble rumble;
    ASSERT_TRUE(rumble.Play(r.gamepad(), HapticKind::Success, 10.0));
    rumble.Update(r.gamepad(), 10.05);
    EXPECT_EQ(rumbles.size(), 1u);  // success is two pulses, the second a little later
    rumble.Update(r.gamepad(), 10.2);
    ASSERT_EQ(rumbles.size(), 2u);
    EXPECT_GT(rumbles[1].second, rumbles[0].second);

    SDL_JoystickDetachVirtual(index);
    while (SDL_PollEvent(&e)) r.HandleDevice(e);
    EXPECT_EQ(r.gamepad(), nullptr);
    r.Update();
    ExpectStick(Input::joystick(), {0, 0}, "pulled out");
    EXPECT_FALSE(rumble.Play(r.gamepad(), HapticKind::Heavy, 11.0));
    EXPECT_EQ(rumbles.size(), 2u);
  }
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

TEST(InputRouter, ForkliftKeysAndPadButtonsClickTheirShownButtons) {
  TestWorld w;
  Vec2 win{1280, 720};
  GameObject* exitObj = w.Create("ExitButton");
  GameObject* gearObj = w.Create("GearButton", exitObj);
  int exits = 0, gears = 0;
  exitObj->AddComponent<Button>()->AddListener([&] { ++exits; });
  gearObj->AddComponent<Button>()->AddListener([&] { ++gears; });
  InputRouter r;
  Scene* s = w.scene.get();

  EXPECT_TRUE(r.Handle(Key(SDLK_g, true), s, win, false));
  r.Handle(Key(SDLK_g, true, true), s, win, false);  // auto-repeat is no second click
  r.Handle(Key(SDLK_g, false), s, win, false);
  EXPECT_TRUE(r.Handle(Pad(SDL_CONTROLLER_BUTTON_Y), s, win, false));
  EXPECT_EQ(gears, 2);
  r.Handle(Key(SDLK_e, true), s, win, false);
  r.Handle(Pad(SDL_CONTROLLER_BUTTON_B), s, win, false);
  EXPECT_EQ(exits, 2);
  EXPECT_FALSE(r.Handle(Pad(SDL_CONTROLLER_BUTTON_A), s, win, false));

  // Hidden (the forklift is parked): the keys click nothing.
  exitObj->SetActive(false);
  r.Handle(Key(SDLK_e, true), s, win, false);
  r.Handle(Key(SDLK_g, true), s, win, false);
  r.Handle(Pad(SDL_CONTROLLER_BUTTON_Y), s, win, false);
  EXPECT_EQ(exits, 2);
  EXPECT_EQ(gears, 2);
}

// Over an open focus group (an upgrade popup), Tab / Shift+Tab and the d-pad move the focus between its buttons
// and Return / A press the focused one; the movement keys still walk, and with nothing focused Return and A
// press nothing.
TEST(InputRouter, FocusKeysAndPadButtonsMoveBetweenAPopupsButtonsAndPressThem) {
  TestWorld w;
  Vec2 win{1280, 720};
  GameObject* popup = w.Create("Popup");
  popup->AddComponent<FocusGroup>();
  int first = 0, second = 0;
  w.Create("First", popup)->AddComponent<Button>()->AddListener([&] { ++first; });
  w.Create("Second", popup)->AddComponent<Button>()->AddListener([&] { ++second; });
  InputRouter r;
  Scene* s = w.scene.get();
  auto shiftTab = [] {
    SDL_Event e = Key(SDLK_TAB, true);
    e.key.keysym.mod = KMOD_LSHIFT;
    return e;
  };

  EXPECT_FALSE(r.Handle(Pad(SDL_CONTROLLER_BUTTON_A), s, win, false)) << "nothing focused yet";
  r.Handle(Key(SDLK_RETURN, true), s, win, false);
  EXPECT_EQ(first + second, 0);
  EXPECT_TRUE(r.Handle(Key(SDLK_TAB, true), s, win, false));
  r.Handle(Key(SDLK_RETURN, true), s, win, false);
  r.Handle(Key(SDLK_RETURN, true, true), s, win, false);  // a held Return presses once
  EXPECT_EQ(first, 1);
  EXPECT_TRUE(r.Handle(Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN), s, win, false));
  EXPECT_TRUE(r.Handle(Pad(SDL_CONTROLLER_BUTTON_A), s, win, false));
  EXPECT_EQ(second, 1);
  r.Handle(shiftTab(), s, win, false);
  r.Handle(Key(SDLK_KP_ENTER, true), s, win, false);
  EXPECT_EQ(first, 2);
  // W still walks while the popup is open.
  r.Handle(Key(SDLK_w, true), s, win, false);
  r.Update();
  w.step();
  EXPECT_GT(Input::joystick().y, 0.9f);
  EXPECT_EQ(first + second, 3);
}
