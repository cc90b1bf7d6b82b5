#pragma once
// A trigger volume on the ground with a view of its own. Entering pushes a copy of the live shot turned to
// this zone's angle and distance; leaving pops it after `waitDuration`, so stepping out and back in at a zone's
// edge keeps the view. Zones nest: the one entered last has the highest priority (11 and up, below a focus
// flight's 1000).
#include <string>
#include <vector>

#include "platform/camera/CameraBrain.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"

class CameraZone : public Behaviour {
  REFLECT(CameraZone, Behaviour)
 public:
  static constexpr int kBasePriority = 10;
  // The zones the player is in, oldest first.
  static inline std::vector<Ref<CameraZone>> history;

  float rotateX = 60;
  float rotateY = 0;
  float distance = 15;
  float waitDuration = 1;
  CameraBlendDefinition blendDefinition;
  std::vector<ButtonBinding> OnEnterStart, OnEnterEnd, OnExitStart, OnExitEnd;
  Ref<VirtualCamera> vcamNew;

  void Awake() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void OnDestroy() override;

  Routine StartCR();
  Routine RemoveFromHistory();

  static bool InHistory(const CameraZone* zone);
  static void Reset() { history.clear(); }

 protected:
  void RemoveCam();

 private:
  void Fire(const std::vector<ButtonBinding>& list);
};
