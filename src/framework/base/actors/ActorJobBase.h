#pragma once
// Jobs mark the places actors serve: a supply job hands products out (workers pick up there), a demand job
// takes them in (a request, where workers deliver). A transfer zone on the same object takes when it has a
// demand job and gives when it has a supply job.
#include "framework/base/products/ProductContainerBase.h"
#include "framework/base/products/ProductDefinitionBase.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

namespace Velmor::Engines::Dravik::Base {

class ActorBase;
class ProductAllocaterBase;

class ActorSupplyJobBase : public Behaviour {
  REFLECT(ActorSupplyJobBase, Behaviour)
 public:
  Ref<ProductContainerBase> container;
  Ref<ProductAllocaterBase> allocater;

  virtual Transform* WalkTransform() = 0;
  virtual bool CheckProductDefinition(ProductDefinitionBase* _definition) = 0;
  virtual bool Available() = 0;
  virtual void Activate(ActorBase* _interactor) = 0;
  virtual void Deactivate(ActorBase* _interactor) = 0;
};

class ActorDemandJobBase : public Behaviour {
  REFLECT(ActorDemandJobBase, Behaviour)
 public:
  Ref<ProductContainerBase> container;
  Ref<ProductAllocaterBase> allocater;

  virtual Transform* WalkTransform() = 0;
  virtual bool CheckProductDefinition(ProductDefinitionBase* _definition) = 0;
  virtual bool Available() = 0;
  virtual void Activate(ActorBase* _interactor) = 0;
  virtual void Deactivate(ActorBase* _interactor) = 0;
};

}  // namespace Velmor::Engines::Dravik::Base
