#pragma once
// What the player does this frame: the on-screen joystick (two axes in -1..1, (0, 0) when released), the
// keys that went down and the mouse wheel's turn. The window front-end and scripted runs feed it; the frame
// latches it (input phase), so a key pressed between two frames reads as down for exactly one frame, and the
// wheel turned between two frames reads for exactly one frame.
#include <set>
#include <string>

#include "platform/math/Math.h"

enum class KeyCode { None, Space, X, Escape, Return, Tab, Backspace, Up, Down, Left, Right, W, A, S, D, F11, Plus, Minus };

class Input {
 public:
  // Game side ------------------------------------------------------------------------------------------
  static Vec2 joystick();
  // The joystick is pushed (not in its rest position).
  static bool joystickHeld();
  static bool GetKeyDown(KeyCode k);  // went down this frame
  static bool GetKey(KeyCode k);      // held
  static bool GetKeyUp(KeyCode k);    // released this frame
  // Wheel notches turned this frame: positive away from the player (up), negative toward.
  static float scroll();

  // Feeding side (window, scenarios, tests) -------------------------------------------------------------
  static void SetJoystick(Vec2 v);  // clamped to the unit circle; a NaN or infinite axis reads as released
  static void KeyPressed(KeyCode k);
  static void KeyReleased(KeyCode k);
  // Press and release before the next frame (a tap): down for one frame.
  static void TapKey(KeyCode k);
  // Adds wheel notches for the next frame; a NaN or infinite turn is dropped.
  static void Scroll(float notches);
  static void Reset();

  // Frame side: called once per frame in the input phase.
  static void Latch();

  static KeyCode KeyFromName(const std::string& name);  // "space", "x", "escape", "plus", ...; None when unknown
};

#include "platform/scene/Scene.h"

// Latches the input in the frame's input phase. Every game scene has one (the session adds it).
class InputSystem : public SceneSystem {
 public:
  ServiceOrder order() const override { return ServiceOrder::Input; }
  void OnPhase(FramePhase p) override {
    if (p == FramePhase::Input) Input::Latch();
  }
};
