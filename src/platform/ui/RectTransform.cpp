/*
 * Resolves an element's rectangle and matrix by recursing up the parents to a screen root canvas,
 * or to an element whose parent has no part in the layout, and composing the results on the way
 * back. The public methods all go through FrameOf. Nothing is cached, so each call sees the
 * current fields and pays for the walk.
 */
#include "platform/ui/RectTransform.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"

REGISTER_TYPE(RectTransform) {
  t.Field("anchorMin", &RectTransform::anchorMin);
  t.Field("anchorMax", &RectTransform::anchorMax);
  t.Field("pivot", &RectTransform::pivot);
  t.Field("anchoredPosition", &RectTransform::anchoredPosition);
  t.Field("sizeDelta", &RectTransform::sizeDelta);
  // A transform is replaced, not added.
  t.info().addTo = [](GameObject& go) -> Component* { return go.ReplaceTransform<RectTransform>(); };
}

namespace ui_detail {
namespace {
// Null for a nested canvas too, which is therefore laid out like an ordinary element.
const Canvas* ScreenRootCanvas(const Transform* t) {
  const Canvas* c = t->gameObject()->GetComponent<Canvas>();
  return c && c->renderMode == CanvasRenderMode::ScreenSpace && c->isRootCanvas() ? c : nullptr;
}

// A plain transform does not count, even inside a UI tree, so a RectTransform directly below one
// stands at its own world pose.
bool TakesPartInLayout(const Transform* p) {
  return dynamic_cast<const RectTransform*>(p) != nullptr || ScreenRootCanvas(p) != nullptr;
}
}  // namespace

Frame FrameOf(const Transform* t, Vec2 screen) {
  if (const Canvas* c = ScreenRootCanvas(t)) {
    // The root of a screen canvas is the screen, in canvas units.
    Vec2 s = screen.x > 0 && screen.y > 0 ? screen : (Canvas::screenSize().x > 0 ? Canvas::screenSize() : c->referenceResolution);
    // The size is divided by k and the matrix multiplies by it again. A 2160 x 3840 screen with a
    // 1080 x 1920 reference gives k = 2 and a 1080 x 1920 rectangle centred on pixel (1080, 1920).
    float k = c->ScaleFactor(s);
    Vec2 size = s / k;
    return {Rect{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y},
            Mat4::TRS({s.x * 0.5f, s.y * 0.5f, 0}, Quat::identity(), {k, k, 1})};
  }
  const auto* rt = dynamic_cast<const RectTransform*>(t);
  const Transform* p = t->parent();
  if (p && TakesPartInLayout(p)) {
    Frame pf = FrameOf(p, screen);
    if (!rt) {
      // A plain transform inside a UI tree: a point at its local pose.
      return {Rect{}, pf.matrix * Mat4::TRS(t->localPosition(), t->localRotation(), t->localScale())};
    }
    const Rect& pr = pf.rect;
    Vec2 pmin = pr.min(), psize = pr.size();
    Vec2 amin{pmin.x + psize.x * rt->anchorMin.x, pmin.y + psize.y * rt->anchorMin.y};
    Vec2 amax{pmin.x + psize.x * rt->anchorMax.x, pmin.y + psize.y * rt->anchorMax.y};
    // sizeDelta adds to the anchors' span: in a parent 400 wide, anchors at 0 and 1 with a
    // sizeDelta of -20 give a width of 380.
    Vec2 size = (amax - amin) + rt->sizeDelta;
    // This is where the pivot lands in the parent. The rectangle below is stated relative to it,
    // so rotation and scale act around the pivot.
    Vec2 pos{amin.x + (amax.x - amin.x) * rt->pivot.x + rt->anchoredPosition.x,
             amin.y + (amax.y - amin.y) * rt->pivot.y + rt->anchoredPosition.y};
    Rect r{-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
    return {r, pf.matrix * Mat4::TRS({pos.x, pos.y, 0}, t->localRotation(), t->localScale())};
  }
  // Without a parent rectangle the anchors have no effect and sizeDelta is the whole size; a plain
  // transform keeps an empty rectangle.
  Rect r;
  if (rt) r = Rect{-rt->pivot.x * rt->sizeDelta.x, -rt->pivot.y * rt->sizeDelta.y, rt->sizeDelta.x, rt->sizeDelta.y};
  return {r, t->localToWorldMatrix()};
}
}  // namespace ui_detail

Rect RectTransform::rect() const { return ui_detail::FrameOf(this, Canvas::screenSize()).rect; }

Rect RectTransform::rect(Vec2 screen) const { return ui_detail::FrameOf(this, screen).rect; }

std::array<Vec3, 4> RectTransform::GetWorldCorners(Vec2 screen) const {
  ui_detail::Frame f = ui_detail::FrameOf(this, screen);
  Vec2 a = f.rect.min(), b = f.rect.max();
  return {f.matrix.MultiplyPoint({a.x, a.y, 0}), f.matrix.MultiplyPoint({a.x, b.y, 0}),
          f.matrix.MultiplyPoint({b.x, b.y, 0}), f.matrix.MultiplyPoint({b.x, a.y, 0})};
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  if (axis != 0 && axis != 1) return;
  float parentSize = 0;
  if (Transform* p = parent()) {
    ui_detail::Frame pf = ui_detail::FrameOf(p, Canvas::screenSize());
    parentSize = axis == 0 ? pf.rect.width : pf.rect.height;
  }
  // Solves FrameOf's size formula for sizeDelta: a size of 300 in a parent 400 wide with a span of
  // 0.5 stores 100. Without a parent, the size is stored as given.
  float span = axis == 0 ? anchorMax.x - anchorMin.x : anchorMax.y - anchorMin.y;
  (axis == 0 ? sizeDelta.x : sizeDelta.y) = size - parentSize * span;
}
