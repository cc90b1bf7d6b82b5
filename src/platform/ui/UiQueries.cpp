/*
 * Answers questions about the UI tree by walking from an object up through its parents, keeping no
 * state between calls. The group queries share one walk and differ only in how they fold the
 * values. HitTest combines those walks with a pass over the scene's objects: it keeps the front
 * element whose quad holds the point, then looks upward from that element for the Button.
 */
#include "platform/ui/UiQueries.h"

#include <climits>
#include <cmath>

#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace {
template <class F>
void ForEachGroup(const GameObject* g, F&& f) {
  for (const GameObject* o = g; o; o = o->parent()) {
    // Acted on only after the inner loop, so every enabled group on this object still counts
    // before the climb ends.
    const CanvasGroup* stop = nullptr;
    for (auto* cg : o->GetComponents<CanvasGroup>()) {
      if (!cg->enabled()) continue;
      f(*cg);
      if (cg->ignoreParentGroups) stop = cg;
    }
    if (stop) return;
  }
}
}  // namespace

float UiQueries::EffectiveAlpha(const GameObject* g) {
  float a = 1;
  ForEachGroup(g, [&](const CanvasGroup& cg) { a *= cg.alpha; });
  return a;
}

bool UiQueries::GroupsAllowInteraction(const GameObject* g) {
  bool ok = true;
  ForEachGroup(g, [&](const CanvasGroup& cg) { ok = ok && cg.interactable; });
  return ok;
}

bool UiQueries::GroupsBlockRaycasts(const GameObject* g) {
  bool ok = true;
  ForEachGroup(g, [&](const CanvasGroup& cg) { ok = ok && cg.blocksRaycasts; });
  return ok;
}

Canvas* UiQueries::RootCanvas(const GameObject* g) {
  Canvas* root = nullptr;
  for (const GameObject* o = g; o; o = o->parent())
    if (Canvas* c = o->GetComponent<Canvas>()) root = c;
  return root;
}

bool UiQueries::IsVisible(const Graphic* g) {
  if (!g || !g->isActiveAndEnabled()) return false;
  for (const GameObject* o = g->gameObject(); o; o = o->parent())
    if (Canvas* c = o->GetComponent<Canvas>(); c && !c->enabled()) return false;
  return g->color.a * EffectiveAlpha(g->gameObject()) > 0;
}

bool UiQueries::Contains(const std::array<Vec3, 4>& c, Vec2 p) {
  bool anyPos = false, anyNeg = false;
  float area = 0;
  // The sign of each cross product tells on which side of an edge the point lies. Equal signs mean
  // inside for either winding, and a zero, on the edge's line, rules nothing out.
  for (int i = 0; i < 4; ++i) {
    const Vec3& a = c[i];
    const Vec3& b = c[(i + 1) % 4];
    float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    if (cross > 0) anyPos = true;
    if (cross < 0) anyNeg = true;
    // Sums to twice the signed area; a unit square gives 2 or -2.
    area += a.x * b.y - b.x * a.y;
  }
  // Scaled to nothing, or corners a broken value made NaN or infinite: such a quad covers no point (the signs
  // of NaN crosses would otherwise say it covers every one).
  if (!(std::fabs(area) > 0 && std::isfinite(area))) return false;
  return !(anyPos && anyNeg);
}

Button* UiQueries::HitTest(const Scene& scene, Vec2 point, Vec2 screen) {
  const GameObject* best = nullptr;
  int bestOrder = INT_MIN;
  long bestIndex = -1;
  long index = 0;
  scene.ForEachObject([&](GameObject& g) {
    // Counted before any test, so the index is the place in visiting order, not among candidates.
    long here = index++;
    if (!g.activeInHierarchy()) return;
    Canvas* root = RootCanvas(&g);
    if (!root || root->renderMode != CanvasRenderMode::ScreenSpace || !root->isActiveAndEnabled()) return;
    bool takesClicks = false;
    // A Graphic decides alone: when it takes no clicks, a Button on the same object is not asked.
    if (auto* gr = g.GetComponent<Graphic>())
      takesClicks = gr->enabled() && gr->raycastTarget;
    else if (auto* b = g.GetComponent<Button>())
      takesClicks = b->enabled();
    if (!takesClicks || !GroupsBlockRaycasts(&g)) return;
    auto* rt = dynamic_cast<RectTransform*>(g.transform());
    if (!rt || !Contains(rt->GetWorldCorners(screen), point)) return;
    if (root->sortingOrder > bestOrder || (root->sortingOrder == bestOrder && here > bestIndex)) {
      best = &g;
      bestOrder = root->sortingOrder;
      bestIndex = here;
    }
  });
  return best ? best->GetComponentInParent<Button>() : nullptr;
}
