/*
 * Lays out a group's active RectTransform children in two passes: along the main axis they follow
 * one another, on the cross axis each is placed alone. Rebuild() reads sizes and writes only
 * anchors and anchoredPosition, so running it again on unchanged input gives the same layout.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

REGISTER_RECORD(RectOffset) {
  t.Field("left", &RectOffset::left);
  t.Field("right", &RectOffset::right);
  t.Field("top", &RectOffset::top);
  t.Field("bottom", &RectOffset::bottom);
}
REGISTER_TYPE(LayoutGroup) {
  t.Field("padding", &LayoutGroup::padding);
  t.Field("spacing", &LayoutGroup::spacing);
  t.Field("childAlignment", &LayoutGroup::childAlignment);
  t.Field("childForceExpandWidth", &LayoutGroup::childForceExpandWidth);
  t.Field("childForceExpandHeight", &LayoutGroup::childForceExpandHeight);
}
REGISTER_TYPE(HorizontalLayoutGroup) {}
REGISTER_TYPE(VerticalLayoutGroup) {}

namespace {
float& Axis(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float Axis(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// Puts a child's edge at `pos` from the parent's left (x) or top (y) edge; anchors go to the top left corner.
void PlaceAlong(RectTransform* child, int axis, float pos) {
  // With both anchors on one point, a child's size is exactly its sizeDelta, which the code here
  // relies on.
  Axis(child->anchorMin, axis) = axis == 0 ? 0.0f : 1.0f;
  Axis(child->anchorMax, axis) = axis == 0 ? 0.0f : 1.0f;
  float size = Axis(child->sizeDelta, axis);
  // anchoredPosition locates the pivot, so the distance from edge to pivot is added. y points up,
  // hence the minus signs: a child 40 high with pivot 0.5 at pos 10 gets -10 - 20 = -30.
  Axis(child->anchoredPosition, axis) =
      axis == 0 ? pos + size * child->pivot.x : -pos - size * (1.0f - child->pivot.y);
}
}  // namespace

void LayoutGroup::Rebuild() {
  auto* self = dynamic_cast<RectTransform*>(transform());
  if (!self) return;
  std::vector<RectTransform*> children;
  for (auto& ch : gameObject()->children())
    if (ch->activeSelf())
      if (auto* rt = dynamic_cast<RectTransform*>(ch->transform())) children.push_back(rt);
  // Also keeps the unsigned size() - 1 below from wrapping.
  if (children.empty()) return;

  const Rect r = self->rect();
  const Vec2 size = r.size();
  const int main = vertical() ? 1 : 0;
  const int cross = 1 - main;
  auto padStart = [&](int axis) { return static_cast<float>(axis == 0 ? padding.left : padding.top); };
  auto padTotal = [&](int axis) { return static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical()); };
  auto expand = [&](int axis) { return axis == 0 ? childForceExpandWidth : childForceExpandHeight; };
  auto align = [&](int axis) { return axis == 0 ? AnchorAlignX(childAlignment) : AnchorAlignY(childAlignment); };
  // Where content of this size starts so that it sits by the alignment inside the padded area.
  auto startOffset = [&](int axis, float content) {
    float surplus = Axis(size, axis) - (content + padTotal(axis));
    return padStart(axis) + surplus * align(axis);
  };

  // Main axis: one cell per child.
  float preferred = padTotal(main) + spacing * static_cast<float>(children.size() - 1);
  for (auto* c : children) preferred += Axis(c->sizeDelta, main);
  float flexible = expand(main) ? static_cast<float>(children.size()) : 0.0f;
  float surplus = Axis(size, main) - preferred;
  float pos = padStart(main);
  float perFlexible = 0;
  // Free space either shifts the whole row by the alignment or, with expansion, widens the cells
  // equally: two children of 100 in a width of 300, without padding or spacing, get cells of 150.
  // With no surplus the children start at the padding and may run past the far edge.
  if (surplus > 0) {
    if (flexible == 0)
      pos = startOffset(main, preferred - padTotal(main));
    else
      perFlexible = surplus / flexible;
  }
  for (auto* c : children) {
    float own = Axis(c->sizeDelta, main);
    float cell = own + (expand(main) ? perFlexible : 0.0f);
    PlaceAlong(c, main, pos + (cell - own) * align(main));
    pos += cell + spacing;
  }

  // Cross axis: each child alone across the padded area.
  float inner = Axis(size, cross) - padTotal(cross);
  for (auto* c : children) {
    float own = Axis(c->sizeDelta, cross);
    // Both cases align the child the same way: an expanded cell fills the padded area and the
    // child moves inside it, otherwise startOffset moves the cell itself. A child larger than the
    // area has a negative surplus there and overhangs according to the alignment.
    float cell = expand(cross) ? std::max(inner, own) : own;
    PlaceAlong(c, cross, startOffset(cross, cell) + (cell - own) * align(cross));
  }
}
