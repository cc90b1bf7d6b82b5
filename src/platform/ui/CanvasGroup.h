#pragma once
// Alpha and input switches for a whole subtree; nested groups multiply (see UiQueries).
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Component.h"

class CanvasGroup : public Behaviour {
  REFLECT(CanvasGroup, Behaviour)
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  // Groups above this one do not count.
  bool ignoreParentGroups = false;
};
