/*
 * Buffers key, wheel and stick input between frames and turns it into per-frame answers. The
 * feeding calls write pending sets and a pending wheel sum; Latch moves these into the values the
 * queries read, so a press shows after the next Latch and lasts until the one after it. The held
 * set and the stick bypass the latch and change at once. All of it lives in one static state that
 * Reset replaces with a fresh one.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "platform/scene/StaticState.h"

namespace {
struct InputState {
  Vec2 stick{};
  std::set<KeyCode> held, pendingDown, pendingUp, down, up;
  float pendingScroll = 0, scroll = 0;
};
InputState& S() {
  static InputState s;
  return s;
}
}  // namespace

Vec2 Input::joystick() { return S().stick; }
bool Input::joystickHeld() { return S().stick.sqrMagnitude() > 1e-8f; }
bool Input::GetKeyDown(KeyCode k) { return S().down.count(k) > 0; }
// The down set counts too, so a key tapped between two latches, and no longer in held, still reads
// as held for that frame.
bool Input::GetKey(KeyCode k) { return S().held.count(k) > 0 || S().down.count(k) > 0; }
bool Input::GetKeyUp(KeyCode k) { return S().up.count(k) > 0; }
float Input::scroll() { return S().scroll; }

void Input::Scroll(float notches) {
  // The sum is clamped so that repeated finite turns cannot grow without bound before the next
  // latch.
  if (std::isfinite(notches)) S().pendingScroll = std::clamp(S().pendingScroll + notches, -1000.0f, 1000.0f);
}

void Input::SetJoystick(Vec2 v) {
  // A broken feed (NaN, infinity) is a released stick: a NaN would walk the player off into nowhere.
  if (!std::isfinite(v.x) || !std::isfinite(v.y)) v = {};
  // Scaled down first so that the length of a huge push does not overflow.
  float big = std::max(std::fabs(v.x), std::fabs(v.y));
  // For (3, 4) this gives (0.75, 1) of length 1.25, and the second division gives (0.6, 0.8).
  if (big > 1.0f) v = v / big;
  float m = v.magnitude();
  S().stick = m > 1.0f ? v / m : v;
}

void Input::KeyPressed(KeyCode k) {
  InputState& s = S();
  // A repeated press of a key already held adds no second down edge.
  if (s.held.count(k)) return;
  s.held.insert(k);
  s.pendingDown.insert(k);
}

void Input::KeyReleased(KeyCode k) {
  InputState& s = S();
  if (!s.held.count(k)) return;
  s.held.erase(k);
  s.pendingUp.insert(k);
}

void Input::TapKey(KeyCode k) {
  S().pendingDown.insert(k);
  S().pendingUp.insert(k);
}

void Input::Reset() { S() = InputState{}; }

void Input::Latch() {
  InputState& s = S();
  s.down = std::move(s.pendingDown);
  s.up = std::move(s.pendingUp);
  // A moved-from set has unspecified contents, so both are emptied explicitly.
  s.pendingDown.clear();
  s.pendingUp.clear();
  s.scroll = s.pendingScroll;
  s.pendingScroll = 0;
}

KeyCode Input::KeyFromName(const std::string& nameIn) {
  std::string n = nameIn;
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
  static const std::map<std::string, KeyCode> names = {
      {"space", KeyCode::Space},   {"x", KeyCode::X},         {"escape", KeyCode::Escape}, {"esc", KeyCode::Escape},
      {"return", KeyCode::Return}, {"enter", KeyCode::Return}, {"tab", KeyCode::Tab},      {"backspace", KeyCode::Backspace},
      {"up", KeyCode::Up},         {"down", KeyCode::Down},   {"left", KeyCode::Left},     {"right", KeyCode::Right},
      {"w", KeyCode::W},           {"a", KeyCode::A},         {"s", KeyCode::S},           {"d", KeyCode::D},
      {"f11", KeyCode::F11},       {"plus", KeyCode::Plus},   {"+", KeyCode::Plus},        {"minus", KeyCode::Minus},
      {"-", KeyCode::Minus}};
  auto it = names.find(n);
  return it == names.end() ? KeyCode::None : it->second;
}

// The devices of the run: a key held across a reload stays held.
REGISTER_STATIC(Input, StaticLifetime::Run, &Input::Reset);
