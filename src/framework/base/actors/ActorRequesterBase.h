#pragma once
// Spawns customers: every waitTime seconds, while fewer than actorLimit customers are alive (the children of
// spawnTransform; -1: no limit) and at least one registered life cycle is requesting, one customer is made
// under spawnTransform and handed to a requesting life cycle picked at random.
#include <vector>

#include "framework/base/actors/ActorLifeCycleBase.h"
#include "platform/object/Asset.h"
#include "platform/routine/Routine.h"

namespace Velmor::Engines::Dravik::Base {

class ActorRequesterBase : public Behaviour {
  REFLECT(ActorRequesterBase, Behaviour)
 public:
  TemplateRef actorPrefab;
  // Spawn point and parent of every customer.
  Ref<Transform> spawnTransform;
  // Life cycles register and unregister themselves.
  std::vector<Ref<ActorLifeCycleBase>> actorLifeCycles;
  float waitTime = 1.0f;
  int actorLimit = -1;

  void Start() override;  // the start hook: runs the spawn routine

 protected:
  Routine SpawnCR();
  // One spawn attempt.
  void TrySpawn();
};

}  // namespace Velmor::Engines::Dravik::Base
