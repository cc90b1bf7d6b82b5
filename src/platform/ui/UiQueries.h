#pragma once
// Questions the renderer, click routing and tests ask of the UI model.
#include <array>

#include "platform/math/Math.h"

class Scene;
class GameObject;
class Graphic;
class Button;
class Canvas;

class UiQueries {
 public:
  // Product of the alphas of the enabled CanvasGroups on the object and above it (up to one that ignores
  // its parents' groups).
  static float EffectiveAlpha(const GameObject* g);
  // The same chain of groups: all interactable / all block raycasts.
  static bool GroupsAllowInteraction(const GameObject* g);
  static bool GroupsBlockRaycasts(const GameObject* g);
  // Active, enabled, inside an enabled canvas (if any), and with a colour alpha times group alpha above 0.
  static bool IsVisible(const Graphic* g);
  // The outermost Canvas on the object or above it; null outside canvases.
  static Canvas* RootCanvas(const GameObject* g);

  // The Button under a screen point (pixels, origin bottom left, y up) on screen canvases, or null. The
  // topmost click-taking element wins: higher sortingOrder first, then later in the hierarchy (later siblings
  // draw on top); elements are Graphics with raycastTarget, and Buttons that have no Graphic. The result is
  // the nearest Button on or above that element, so an element without one blocks the click.
  static Button* HitTest(const Scene& scene, Vec2 screenPoint, Vec2 screenSize);
  // Whether a point lies in the quad of four corners (any winding), in x/y.
  static bool Contains(const std::array<Vec3, 4>& corners, Vec2 p);
};
