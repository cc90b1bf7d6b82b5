#pragma once
// The transform of UI elements: a rectangle placed in its parent's rectangle by anchors, pivot, anchored
// position and size delta. Install it with gameObject->ReplaceTransform<RectTransform>() (the level file's
// "RectTransform" component does that).
//
// The rectangle's place comes from the anchors and anchoredPosition alone; the Transform's localRotation and
// localScale apply around the pivot (scale tweens work on UI), its localPosition is not used, except for a
// RectTransform whose parent is not a UI rectangle (a world canvas's root): that one stands at its own pose.
// Screen canvases map their root to the screen: pixels, origin bottom left, y up.
#include <array>

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Transform.h"

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: the lower left corner
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

class RectTransform : public Transform {
  REFLECT(RectTransform, Transform)
 public:
  RectTransform() = default;

  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{};
  Vec2 sizeDelta{100, 100};

  // The rectangle in its own space (the pivot at the origin), from the parent's rectangle. Screen canvases use
  // Canvas::screenSize() (the reference resolution while no screen is known).
  Rect rect() const;
  Rect rect(Vec2 screenSize) const;
  // Corners bottom left, top left, top right, bottom right: in screen pixels under a screen canvas for a
  // screen of `screenSize` (zero: Canvas::screenSize()), in world space otherwise.
  std::array<Vec3, 4> GetWorldCorners(Vec2 screenSize = {}) const;
  // Sets the size along the anchors' span (sizeDelta when the anchors meet in a point).
  void SetSizeWithCurrentAnchors(int axis, float size);
};

namespace ui_detail {
// A UI element's rectangle and the matrix from its space to the screen (screen canvases) or the world.
struct Frame {
  Rect rect;
  Mat4 matrix;
};
Frame FrameOf(const Transform* t, Vec2 screenSize);
}  // namespace ui_detail
