#pragma once
// Keyboard and gamepad focus for panels the player answers with buttons (upgrade popups): the focus moves
// between the interactable buttons of the topmost open FocusGroup (keys that are neither the movement keys nor
// Space: Tab and Shift+Tab, the gamepad's d-pad), and the confirm key (Return, the gamepad's A) clicks the
// focused one. Nothing is focused until a focus key is pressed, so a confirm key meant for something else never
// buys by surprise; the window draws a ring round the focused button.
#include <vector>

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

class Button;

// Marks a panel whose buttons the focus keys cycle through, in hierarchy order.
class FocusGroup : public Behaviour {
  REFLECT(FocusGroup, Behaviour)
};

class UiFocus {
 public:
  // The open group that is drawn on top (higher canvas sorting order, then later in the hierarchy), or null.
  static FocusGroup* TopGroup(const Scene& scene);
  // The buttons of the top group the player can press now (shown and interactable), in hierarchy order.
  static std::vector<Button*> Candidates(const Scene& scene);
  // The focused button while it is still one of the candidates; null otherwise.
  static Button* Focused(const Scene& scene);
  // Moves the focus `step` candidates on (wrapping; from nothing: the first, or the last for a step back).
  // False when the top group has no candidates.
  static bool Move(const Scene& scene, int step);
  // Clicks the focused button; false when nothing is focused or the click did nothing.
  static bool Confirm(const Scene& scene);
  static void Clear();
};
