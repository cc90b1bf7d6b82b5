#pragma once
// From the devices to the game's input: the joystick (two axes in -1..1, x right, y up, (0, 0) released) from
// the direction keys, a gamepad's left stick or a mouse drag (a floating stick: pressing anywhere outside a
// button puts its base there, dragging gives the direction), the keys the game reads, the mouse wheel, and
// clicks on Buttons.
#include <SDL.h>

#include "platform/input/Input.h"
#include "platform/math/Math.h"

class Scene;
struct ImDrawList;

// WASD / arrows; diagonals have length 1 like the rest.
Vec2 KeyboardStick(bool up, bool down, bool left, bool right);
// A gamepad stick in SDL's raw axes (-32768..32767, y down) to the joystick, with a radial dead zone: inside
// it the stick reads (0, 0); outside it the length is rescaled to start from 0 again.
constexpr float kGamepadDeadZone = 0.18f;
Vec2 GamepadStick(int rawX, int rawY, float deadZone = kGamepadDeadZone);
// The key the game knows for an SDL key, or None. Escape and F11 belong to the window, not the game.
KeyCode GameKeyOf(SDL_Keycode key);
// On-screen buttons that also have a key and a gamepad button: the name of the scene object whose Button the
// key or pad button clicks (G / Y: the forklift's "GearButton", E / B: its "ExitButton"), or null. The click
// goes through only while the button is shown, as a mouse click would.
const char* ButtonObjectOfKey(SDL_Keycode key);
const char* ButtonObjectOfPad(Uint8 padButton);

// Keyboard and gamepad focus of popups (platform/ui/UiFocus.h): Tab moves it on, Shift+Tab back; the d-pad
// down or right on, up or left back (the left stick walks, so the d-pad is free); Return / A clicks the focused
// button. 0 for a key that moves no focus.
int FocusStepOfKey(SDL_Keycode key, Uint16 mod);
int FocusStepOfPad(Uint8 padButton);

// The floating on-screen stick of a mouse drag, in window points (origin top left, y down).
class DragStick {
 public:
  // Pixels of drag for a full push, from the window's height.
  static float RadiusFor(float windowHeight) { return std::max(40.0f, windowHeight * 0.09f); }

  void Press(Vec2 point, float radius);
  void Move(Vec2 point);
  void Release();
  bool held() const { return held_; }
  // Up on screen is +y for the game.
  Vec2 value() const;
  void Draw(ImDrawList* dl) const;

 private:
  bool held_ = false;
  Vec2 base_, knob_;
  float radius_ = 60;
};

// Feeds SDL's events to the game: keys and the wheel to Input, mouse presses to Buttons (pressed and released over the same
// one) or the drag stick, the gamepad's stick; and each frame the joystick from whichever source is active
// (drag, then keys, then gamepad).
class InputRouter {
 public:
  ~InputRouter();
  // True when the event was the router's (keys, mouse, gamepad).
  bool Handle(const SDL_Event& e, Scene* scene, Vec2 window, bool uiWantsMouse);
  // Only gamepads arriving and leaving: what the window passes on while the game is paused, so a pad
  // plugged in or pulled out meanwhile is known when play resumes.
  bool HandleDevice(const SDL_Event& e);
  // Once per frame before the game's frame.
  void Update();
  // Drops every held key and the drag (focus loss, pause).
  void ReleaseAll();
  const DragStick& drag() const { return drag_; }
  SDL_GameController* gamepad() const { return pad_; }

 private:
  void OpenGamepads();
  // A focus key or confirm over an open popup; true when it was used.
  bool FocusKey(SDL_Keycode key, Uint16 mod, Scene& scene);
  bool FocusPadButton(Uint8 padButton, Scene& scene);
  DragStick drag_;
  bool pressedButton_ = false;
  Vec2 pressPoint_{};
  unsigned stickKeys_ = 0;  // held: bits 0-1 up (W, arrow), 2-3 down, 4-5 left, 6-7 right
  SDL_GameController* pad_ = nullptr;
};
