#pragma once
// A place that wants customers (a coffee table): a requester hands a freshly spawned customer to one of the
// life cycles that are requesting, and the life cycle drives its visit.
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

namespace Velmor::Engines::Dravik::Base {

class ActorBase;

class ActorLifeCycleBase : public Behaviour {
  REFLECT(ActorLifeCycleBase, Behaviour)
 public:
  // Whether it would take a customer now.
  virtual bool IsRequesting() = 0;
  // Takes over the new customer.
  virtual void Begin(ActorBase* _actor) = 0;
};

}  // namespace Velmor::Engines::Dravik::Base
