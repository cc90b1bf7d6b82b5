#pragma once
// Sits on a delivery point (beside its ActorDemandJob, transfer zone and container) and asks the shop's
// crews for a worker: every waitTime seconds, while the container has room and no crew has the request
// pending, the first crew with a free worker gets it; once the container is full, the pending request is
// taken back from every crew.
#include <vector>

#include "framework/base/actors/ActorManagerBase.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Scene.h"

class SupplyDemander : public Behaviour {
  REFLECT(SupplyDemander, Behaviour)
 public:
  float waitTime = 1.0f;

  void Start() override;

 private:
  Routine DemandCR();
};
