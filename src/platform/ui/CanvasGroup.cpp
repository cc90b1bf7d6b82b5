/*
 * Registers a subtree's alpha and input switches under the keys that scene files use.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/scene/GameObject.h"

REGISTER_TYPE(CanvasGroup) {
  t.Field("alpha", &CanvasGroup::alpha);
  t.Field("interactable", &CanvasGroup::interactable);
  t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  t.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}
