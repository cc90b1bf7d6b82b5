#pragma once
// A crew of workers inside one shop: the supply points it fetches from and the requests it serves.
// Minimal so far: the pools and the release of a request; dispatching workers is not here yet.
#include <vector>

#include "framework/base/actors/ActorJobBase.h"
#include "framework/base/products/ProductDefinitionBase.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

namespace Velmor::Engines::Dravik::Base {

class ActorManagerBase : public Behaviour {
  REFLECT(ActorManagerBase, Behaviour)
 public:
  // The product kinds this crew carries.
  std::vector<ProductDefinitionBase*> productDefinitions;
  std::vector<Ref<ActorSupplyJobBase>> supplyJobsPool;
  // Pending requests, oldest first.
  std::vector<Ref<ActorDemandJobBase>> demandJobsPool;

  // Drops the request on `requesterObject` (its ActorDemandJobBase) from the pending requests.
  virtual void Remove(GameObject* requesterObject);
};

}  // namespace Velmor::Engines::Dravik::Base
