/*
 * Turns SDL events into the game's input: a joystick vector, key presses, wheel scrolls and clicks
 * on the scene's buttons. InputRouter::Handle takes events one by one and keeps what is held
 * (direction keys, the dragged stick, a pressed button), and Update then picks one stick source
 * and passes it to Input. ReleaseAll drops the held state. Mouse positions count y downwards from
 * the top, while the button hit test and the joystick count it upwards, hence the flips along the
 * way.
 */
#include "app/frontend/InputMapping.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "core/GameSounds.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiFocus.h"
#include "platform/ui/UiQueries.h"

// Opposite keys cancel out. Normalizing keeps diagonals from being faster: up and right together
// give about (0.71, 0.71), not (1, 1).
Vec2 KeyboardStick(bool up, bool down, bool left, bool right) {
  Vec2 v{(right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f), (up ? 1.0f : 0.0f) - (down ? 1.0f : 0.0f)};
  return v.normalized();
}

Vec2 GamepadStick(int rawX, int rawY, float deadZone) {
  // SDL's axes run from -32768 to 32767, so the lowest value would land just beyond -1 without the
  // clamp. The y axis is negated because SDL counts down as positive.
  Vec2 v{std::max(-1.0f, static_cast<float>(rawX) / 32767.0f), -std::max(-1.0f, static_cast<float>(rawY) / 32767.0f)};
  float m = v.magnitude();
  if (m <= deadZone) return {};
  // Rescales what lies beyond the dead zone, so the stick starts from 0 at its edge without a
  // jump: with a dead zone of 0.2, a magnitude of 0.6 gives 0.5. The cap holds corners, where both
  // axes are large, to length 1. The dead zone must stay below 1.
  float k = std::min(1.0f, (m - deadZone) / (1.0f - deadZone));
  return v / m * k;
}

KeyCode GameKeyOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_x: return KeyCode::X;
    case SDLK_RETURN: case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_UP: return KeyCode::Up;
    case SDLK_DOWN: return KeyCode::Down;
    case SDLK_LEFT: return KeyCode::Left;
    case SDLK_RIGHT: return KeyCode::Right;
    case SDLK_w: return KeyCode::W;
    case SDLK_a: return KeyCode::A;
    case SDLK_s: return KeyCode::S;
    case SDLK_d: return KeyCode::D;
    // "+" is shifted "=" on most layouts: either, and the keypad's.
    case SDLK_PLUS: case SDLK_EQUALS: case SDLK_KP_PLUS: return KeyCode::Plus;
    case SDLK_MINUS: case SDLK_KP_MINUS: return KeyCode::Minus;
    default: return KeyCode::None;
  }
}

void DragStick::Press(Vec2 p, float radius) {
  held_ = true;
  // Base and knob start on the same point, so a press without a drag gives a zero vector.
  base_ = knob_ = p;
  radius_ = radius;
}

void DragStick::Move(Vec2 p) {
  if (!held_) return;
  Vec2 d = p - base_;
  float m = d.magnitude();
  // Beyond the radius the knob stops on the rim in the direction of the pointer: with a radius of
  // 100, a pull of 250 to the right leaves it 100 to the right. The base does not follow.
  knob_ = m > radius_ ? base_ + d / m * radius_ : p;
}

void DragStick::Release() { held_ = false; }

Vec2 DragStick::value() const {
  if (!held_ || radius_ <= 0) return {};
  // The length is at most 1 because Move keeps the knob within the radius. With a radius of 80 and
  // the knob 40 pixels above the base, the result is (0, 0.5).
  Vec2 d = (knob_ - base_) / radius_;
  return {d.x, -d.y};
}

void DragStick::Draw(ImDrawList* dl) const {
  if (!held_) return;
  ImVec2 b{base_.x, base_.y}, k{knob_.x, knob_.y};
  dl->AddCircleFilled(b, radius_, IM_COL32(20, 20, 24, 70), 40);
  dl->AddCircle(b, radius_, IM_COL32(255, 255, 255, 150), 40, 3.0f);
  dl->AddCircleFilled(k, radius_ * 0.42f, IM_COL32(255, 255, 255, 200), 32);
  dl->AddCircle(k, radius_ * 0.42f, IM_COL32(30, 30, 34, 160), 32, 2.0f);
}

InputRouter::~InputRouter() {
  if (pad_) SDL_GameControllerClose(pad_);
}

void InputRouter::OpenGamepads() {
  // One gamepad is used at a time. While one is open, further ones are ignored, and a controller
  // that fails to open lets the loop try the next.
  if (pad_) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_IsGameController(i)) {
      pad_ = SDL_GameControllerOpen(i);
      if (pad_) return;
    }
}

const char* ButtonObjectOfKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_g: return "GearButton";
    case SDLK_e: return "ExitButton";
    default: return nullptr;
  }
}

const char* ButtonObjectOfPad(Uint8 padButton) {
  switch (padButton) {
    case SDL_CONTROLLER_BUTTON_Y: return "GearButton";
    case SDL_CONTROLLER_BUTTON_B: return "ExitButton";
    default: return nullptr;
  }
}

namespace {
// Clicks the shown button on the active object of that name; false when there is none.
bool ClickNamed(Scene* scene, const char* name) {
  if (!scene || !name) return false;
  GameObject* obj = scene->Find(name);
  Button* b = obj ? obj->GetComponent<Button>() : nullptr;
  if (!b || !b->Click()) return false;
  GameSounds::Play("click");
  return true;
}
}  // namespace

// 0 means the key does not move the focus. Both steps, 1 and -1, count as true, which the callers'
// if statements rely on.
int FocusStepOfKey(SDL_Keycode key, Uint16 mod) {
  if (key != SDLK_TAB) return 0;
  return (mod & KMOD_SHIFT) ? -1 : 1;
}

int FocusStepOfPad(Uint8 padButton) {
  switch (padButton) {
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return 1;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return -1;
    default: return 0;
  }
}

namespace {
bool ConfirmFocus(Scene& scene) {
  if (!UiFocus::Confirm(scene)) return false;
  GameSounds::Play("click");
  return true;
}
}  // namespace

// False lets Handle go on with the key, so a Tab or Return the focus had no use for still reaches
// the game as an ordinary key.
bool InputRouter::FocusKey(SDL_Keycode key, Uint16 mod, Scene& scene) {
  if (int step = FocusStepOfKey(key, mod)) return UiFocus::Move(scene, step);
  if (key == SDLK_RETURN || key == SDLK_KP_ENTER) return ConfirmFocus(scene);
  return false;
}

bool InputRouter::FocusPadButton(Uint8 padButton, Scene& scene) {
  if (int step = FocusStepOfPad(padButton)) return UiFocus::Move(scene, step);
  if (padButton == SDL_CONTROLLER_BUTTON_A) return ConfirmFocus(scene);
  return false;
}

bool InputRouter::Handle(const SDL_Event& e, Scene* scene, Vec2 window, bool uiWantsMouse) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = e.type == SDL_KEYDOWN;
      SDL_Keycode k = e.key.keysym.sym;
      // Each key on its own: W and the up arrow both held, letting go of one still walks.
      static constexpr SDL_Keycode kStickKeys[8] = {SDLK_w, SDLK_UP, SDLK_s, SDLK_DOWN, SDLK_a, SDLK_LEFT, SDLK_d, SDLK_RIGHT};
      // Two bits per direction in the order of the table: up 0x03, down 0x0c, left 0x30, right
      // 0xc0. Update uses these masks, so table and masks must change together. This runs before
      // the returns below, so no press or release of a direction key is missed.
      for (unsigned i = 0; i < 8; ++i)
        if (k == kStickKeys[i]) stickKeys_ = down ? (stickKeys_ | 1u << i) : (stickKeys_ & ~(1u << i));
      // Shortcut keys count as used on release and repeat too, and even when no such button is
      // there to click, so they go no further.
      if (const char* button = ButtonObjectOfKey(k)) {
        if (down && !e.key.repeat) ClickNamed(scene, button);
        return true;
      }
      // A held Tab walks on through the buttons; a held Return buys once.
      if (down && scene && (!e.key.repeat || k == SDLK_TAB) && FocusKey(k, e.key.keysym.mod, *scene)) return true;
      KeyCode gk = GameKeyOf(k);
      // A repeat of a game key is reported as used but not passed on, so Input hears one press per
      // keystroke.
      if (gk == KeyCode::None || e.key.repeat) return gk != KeyCode::None;
      if (down)
        Input::KeyPressed(gk);
      else
        Input::KeyReleased(gk);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN: {
      if (e.button.button != SDL_BUTTON_LEFT || uiWantsMouse) return false;
      Vec2 p{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
      pressedButton_ = false;
      if (scene)
        if (UiQueries::HitTest(*scene, {p.x, window.y - p.y}, window)) {
          pressedButton_ = true;
          pressPoint_ = p;
          return true;
        }
      // Only a press that hits no button starts the stick, so clicking a button does not also move
      // the player.
      drag_.Press(p, DragStick::RadiusFor(window.y));
      return true;
    }
    case SDL_MOUSEWHEEL: {
      if (uiWantsMouse) return false;
      float notches = static_cast<float>(e.wheel.y);
      // With a flipped wheel SDL reports the opposite sign; undoing that keeps one direction for
      // Input.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      Input::Scroll(notches);
      return true;
    }
    case SDL_MOUSEMOTION:
      drag_.Move({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
      return drag_.held();
    case SDL_MOUSEBUTTONUP: {
      // The mouse release does not look at uiWantsMouse: a drag that ends over another window must
      // still let go of the stick.
      if (e.button.button != SDL_BUTTON_LEFT) return false;
      Vec2 p{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
      if (pressedButton_ && scene) {
        // A click is a press and a release over the same button.
        Button* at = UiQueries::HitTest(*scene, {p.x, window.y - p.y}, window);
        // The button under the press is looked up again from the stored point, so no pointer is
        // kept between the two events. If the button has moved away or gone since, the two lookups
        // differ and nothing is clicked.
        Button* from = UiQueries::HitTest(*scene, {pressPoint_.x, window.y - pressPoint_.y}, window);
        if (at && at == from && at->Click()) GameSounds::Play("click");
      }
      pressedButton_ = false;
      drag_.Release();
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
      // The focus gets the button first; the named buttons come after it.
      if (scene && FocusPadButton(e.cbutton.button, *scene)) return true;
      if (const char* button = ButtonObjectOfPad(e.cbutton.button)) {
        ClickNamed(scene, button);
        return true;
      }
      return false;
    default: return HandleDevice(e);
  }
}

bool InputRouter::HandleDevice(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      OpenGamepads();
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      // The removed device may be another one, so the open pad is checked before it is closed.
      // After that a remaining controller can take over.
      if (pad_ && !SDL_GameControllerGetAttached(pad_)) {
        SDL_GameControllerClose(pad_);
        pad_ = nullptr;
        OpenGamepads();
      }
      return true;
    default: return false;
  }
}

void InputRouter::Update() {
  Vec2 v{};
  // The sources are not mixed: a held drag outranks the keys, and the keys outrank the gamepad. A
  // drag resting on its base therefore holds the player still even with a direction key down.
  if (drag_.held()) {
    v = drag_.value();
  } else if (stickKeys_) {
    v = KeyboardStick(stickKeys_ & 0x03, stickKeys_ & 0x0c, stickKeys_ & 0x30, stickKeys_ & 0xc0);
  } else if (pad_) {
    v = GamepadStick(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX),
                     SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY));
  }
  // Set on each call, also with zero, since otherwise the last direction would persist after
  // everything is let go.
  Input::SetJoystick(v);
}

void InputRouter::ReleaseAll() {
  stickKeys_ = 0;
  drag_.Release();
  pressedButton_ = false;
  // The releases are sent without asking whether a key was down. The joystick is zeroed here as
  // well, so the stop does not wait for the next Update; the gamepad stays open and is read again
  // then.
  for (KeyCode k : {KeyCode::Space, KeyCode::X, KeyCode::Return, KeyCode::Tab, KeyCode::Backspace, KeyCode::Up,
                    KeyCode::Down, KeyCode::Left, KeyCode::Right, KeyCode::W, KeyCode::A, KeyCode::S, KeyCode::D})
    Input::KeyReleased(k);
  Input::SetJoystick({});
}
