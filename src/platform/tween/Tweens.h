#pragma once
// Making tweens. Each factory starts a tween at once (its first step is in this frame's Tweens phase) and
// returns its handle; options chain on the handle:
//
//   Tweens::Move(item, slot, 0.3f).SetEase(Ease::InCubic).SetDelay(0.1f).OnComplete([] { ... });
//
// Tweens are keyed by their target (the transform or component they animate): Tweens::Kill(target) ends
// them, and a destroyed target (or its object) ends them silently. The start value is read when the delay
// has passed. Default easing OutQuad (sequences: Linear).
#include <functional>

#include "platform/math/Math.h"
#include "platform/tween/Tween.h"

class Object;
class Transform;
class Graphic;
class Image;
class RectTransform;
class Renderer;

class Tweens {
 public:
  // Position (world / local).
  static Tween Move(Transform* t, const Vec3& to, float duration);
  static Tween LocalMove(Transform* t, const Vec3& to, float duration);
  // Rotation to Euler angles (degrees; each axis takes its shorter way) or to a quaternion.
  static Tween Rotate(Transform* t, const Vec3& euler, float duration);
  static Tween Rotate(Transform* t, const Quat& to, float duration);
  static Tween LocalRotate(Transform* t, const Vec3& euler, float duration);
  static Tween LocalRotate(Transform* t, const Quat& to, float duration);
  // Local scale.
  static Tween Scale(Transform* t, const Vec3& to, float duration);
  static Tween Scale(Transform* t, float uniform, float duration);
  // Jumps to `to` in `jumps` arcs of height `power`: x and z follow the tween's progress in a straight line,
  // y follows it too and adds the arcs (power · 4p(1 − p) within each jump).
  static Tween Jump(Transform* t, const Vec3& to, float power, int jumps, float duration);
  static Tween LocalJump(Transform* t, const Vec3& to, float power, int jumps, float duration);
  // Shakes the local rotation through random offsets (degrees, per axis up to `strength`), `vibrato` per
  // second, each direction deviating up to `randomness` degrees from the opposite of the last; with
  // fadeOut the offsets shrink to nothing. Ends at the start rotation.
  static Tween ShakeRotation(Transform* t, float duration, const Vec3& strength, int vibrato = 10,
                             float randomness = 90, bool fadeOut = true);
  static Tween ShakeRotation(Transform* t, float duration, float strength = 90, int vibrato = 10,
                             float randomness = 90, bool fadeOut = true);

  // Colour and alpha of an Image or Text, or of a renderer's material.
  static Tween Color(Graphic* g, const ::Color& to, float duration);
  static Tween Fade(Graphic* g, float alpha, float duration);
  static Tween Color(Renderer* r, const ::Color& to, float duration, int materialIndex = 0);
  static Tween Fade(Renderer* r, float alpha, float duration, int materialIndex = 0);
  // Image fill amount (kept within 0..1).
  static Tween FillAmount(Image* image, float to, float duration);
  // RectTransform anchored position.
  static Tween AnchorPos(RectTransform* rt, const Vec2& to, float duration);
  static Tween AnchorPosX(RectTransform* rt, float to, float duration);
  static Tween AnchorPosY(RectTransform* rt, float to, float duration);

  // A float through a getter and a setter (no target unless SetTarget is called).
  static Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
  // A float from `from` to `to`, handed to onUpdate each step.
  static Tween Float(float from, float to, float duration, std::function<void(float)> onUpdate);
  // Calls fn after `seconds` (scaled time unless SetRealtime).
  static Tween DelayedCall(float seconds, std::function<void()> fn);
  // An empty timeline to Append/Join/Insert into.
  static ::Sequence Sequence();

  // Ends the tweens of `target` (and sequences holding one); complete = true jumps them to their end
  // values and runs their completion callbacks. Returns how many ended.
  static int Kill(Object* target, bool complete = false);
  static bool IsTweening(Object* target);
};
