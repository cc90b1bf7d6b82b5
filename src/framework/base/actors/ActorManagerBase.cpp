#include "framework/base/actors/ActorManagerBase.h"

#include <algorithm>

namespace Velmor::Engines::Dravik::Base {

void ActorManagerBase::Remove(GameObject* requesterObject) {
  ActorDemandJobBase* job = requesterObject ? requesterObject->GetComponent<ActorDemandJobBase>() : nullptr;
  if (!job) return;
  std::erase_if(demandJobsPool, [job](const Ref<ActorDemandJobBase>& r) { return r.get() == job; });
}

}  // namespace Velmor::Engines::Dravik::Base

using Velmor::Engines::Dravik::Base::ActorManagerBase;
REGISTER_TYPE(ActorManagerBase) { t.Field("productDefinitions", &ActorManagerBase::productDefinitions); }
