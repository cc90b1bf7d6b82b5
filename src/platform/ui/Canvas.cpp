/*
 * Computes how many screen pixels a canvas unit takes and finds the outermost canvas by walking up
 * the parents. The screen size is a single value shared by all canvases.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/scene/GameObject.h"

REGISTER_TYPE(Canvas) {
  t.Field("renderMode", &Canvas::renderMode);
  t.Field("sortingOrder", &Canvas::sortingOrder);
  t.Field("referenceResolution", &Canvas::referenceResolution);
  t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

namespace {
Vec2 gScreen{};
}

Vec2 Canvas::screenSize() { return gScreen; }
void Canvas::SetScreenSize(Vec2 pixels) { gScreen = pixels; }

float Canvas::ScaleFactor(Vec2 screen) const {
  if (screen.x <= 0 || screen.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
  // Blending logarithms lets opposite ratios cancel: double the width and half the height give 1
  // and -1, which a match of 0.5 blends to 0, a scale of 1.
  float lw = std::log2(screen.x / referenceResolution.x);
  float lh = std::log2(screen.y / referenceResolution.y);
  return std::exp2(Mathf::Lerp(lw, lh, matchWidthOrHeight));
}

bool Canvas::isRootCanvas() const {
  for (GameObject* g = gameObject()->parent(); g; g = g->parent())
    if (g->GetComponent<Canvas>()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  // The walk goes to the top, so the last canvas met wins.
  for (GameObject* g = gameObject()->parent(); g; g = g->parent())
    if (Canvas* c = g->GetComponent<Canvas>()) root = c;
  return root;
}
