#pragma once
// Focus flights onto newly unlocked areas. Only the request side is built: the manager serves the core's
// UnlockRequests by queueing each target; the flights (with the camera zones) are not built yet. Requests made
// while the scene has no manager are dropped.
#include <vector>

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

class CameraFocusManager : public Behaviour {
  REFLECT(CameraFocusManager, Behaviour)
 public:
  static inline Ref<CameraFocusManager> Instance;

  // The queue of focus targets; the head is the one shown.
  std::vector<Ref<GameObject>> history;

  void Awake() override;
  void OnDestroy() override;

  // Queues a focus on `area` with the scene's manager; nothing without one.
  static void AddUnlockedArea(GameObject* area);
  // The target is the first stored component's object on or below `area` (for a constructor: its build
  // zone, where the player goes), else `area` itself.
  void AddUnlockedAreaClass(GameObject* area);
};
