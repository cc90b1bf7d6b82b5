#pragma once
// Focus flights onto newly unlocked areas. The manager serves the core's UnlockRequests: each request joins a
// queue, and the head is shown by a flight: the view blends to the area, holds `waitDuration`, and hands over
// to the next target (or back to the highest remaining shot). The player cannot steer during a flight: the
// start and end are told through OnTransitionStarted / OnTransitionFinished, which the player's controller
// listens to. Requests made while the scene has no manager are dropped.
#include <vector>

#include "core/UnlockRequests.h"
#include "platform/camera/CameraBrain.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Scene.h"

class CameraFocusManager : public Behaviour {
  REFLECT(CameraFocusManager, Behaviour)
 public:
  static constexpr int kPriority = 1000;  // above every zone camera
  static inline Ref<CameraFocusManager> Instance;
  // The notifications live in the core, where the player can reach them.
  static inline Event<>& OnTransitionStarted = UnlockRequests::OnTransitionStarted;
  static inline Event<>& OnTransitionFinished = UnlockRequests::OnTransitionFinished;

  // The queue of focus targets; the head is the one shown.
  std::vector<Ref<GameObject>> history;
  float rotateX = 60;
  float rotateY = -115;
  float distance = 15;
  float waitDuration = 1;
  CameraBlendDefinition blendDefinition;
  Ref<VirtualCamera> vcamNew;

  void Awake() override;
  void OnDestroy() override;

  // Queues a focus on `area` with the scene's manager; nothing without one.
  static void AddUnlockedArea(GameObject* area);
  // Sets the scene's manager's waitDuration (UnlockRequests::SetHold).
  static void SetWaitDuration(float seconds);
  // The target is the first stored component's object below `area` (for a constructor: its build zone,
  // where the player goes), else `area` itself.
  void AddUnlockedAreaClass(GameObject* area);
  // True from a flight's start until the queue is empty.
  bool transitioning() const { return !history.empty(); }

 private:
  void StartTransition();
  Routine Transition();
  void RemoveCam();
};
