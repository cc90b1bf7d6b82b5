/*
 * Keeps one focused button for the whole program and checks it against the scene at each use. Move
 * and Confirm both go through Focused, which accepts the stored button only while Candidates still
 * lists it. Candidates draws on the one group TopGroup picks, so a group opened above suspends the
 * focus below.
 */
#include "platform/ui/UiFocus.h"

#include <algorithm>

#include "platform/scene/StaticState.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiQueries.h"

namespace {
Ref<Button> g_focused;
void ResetFocus() { g_focused = nullptr; }

int SortingOrder(const GameObject* g) {
  const Canvas* c = UiQueries::RootCanvas(g);
  return c ? c->sortingOrder : 0;
}

bool Pressable(Button* b) {
  if (!b || !b->enabled() || !b->gameObject()->activeInHierarchy() || !b->IsInteractable()) return false;
  const Graphic* graphic = b->GetComponent<Graphic>();
  // Without a Graphic there is no alpha to test, so the checks above decide alone.
  return !graphic || UiQueries::IsVisible(graphic);
}
}  // namespace
REGISTER_STATIC(UiFocus, StaticLifetime::SceneLoad, &ResetFocus);

FocusGroup* UiFocus::TopGroup(const Scene& scene) {
  FocusGroup* top = nullptr;
  // Hierarchy order: a later group of the same sorting order draws on top.
  for (FocusGroup* g : scene.FindObjectsOfType<FocusGroup>(false)) {
    if (!g->enabled() || !g->gameObject()->activeInHierarchy()) continue;
    if (!top || SortingOrder(g->gameObject()) >= SortingOrder(top->gameObject())) top = g;
  }
  return top;
}

std::vector<Button*> UiFocus::Candidates(const Scene& scene) {
  std::vector<Button*> out;
  FocusGroup* top = TopGroup(scene);
  if (!top) return out;
  for (Button* b : top->GetComponentsInChildren<Button>(false))
    if (Pressable(b)) out.push_back(b);
  return out;
}

Button* UiFocus::Focused(const Scene& scene) {
  Button* b = g_focused.get();
  if (!b) return nullptr;
  std::vector<Button*> c = Candidates(scene);
  // The stored button is kept when it drops out, so it regains the focus if it becomes a candidate
  // again.
  return std::find(c.begin(), c.end(), b) != c.end() ? b : nullptr;
}

bool UiFocus::Move(const Scene& scene, int step) {
  std::vector<Button*> c = Candidates(scene);
  if (c.empty()) return false;
  int n = static_cast<int>(c.size());
  auto at = std::find(c.begin(), c.end(), Focused(scene));
  // With n = 3, index 0 and step -1, -1 % 3 is -1; adding n gives 2 instead of a negative index.
  int i = at == c.end() ? (step >= 0 ? 0 : n - 1) : ((static_cast<int>(at - c.begin()) + step) % n + n) % n;
  g_focused = c[static_cast<size_t>(i)];
  return true;
}

bool UiFocus::Confirm(const Scene& scene) {
  Button* b = Focused(scene);
  return b && b->Click();
}

void UiFocus::Clear() { g_focused = nullptr; }

REGISTER_TYPE(FocusGroup) {}
