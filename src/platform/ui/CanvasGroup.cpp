/*
 * Registers the group's switches by name; applying them to the subtree happens elsewhere.
 */
#include "platform/ui/CanvasGroup.h"

REGISTER_TYPE(CanvasGroup) {
  t.Field("alpha", &CanvasGroup::alpha);
  t.Field("interactable", &CanvasGroup::interactable);
  t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  t.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}
