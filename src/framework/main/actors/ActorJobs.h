#pragma once
// The jobs placed in scenes, each beside a container and usually a transfer zone. A supply point offers while
// it has no container or holds something; a request accepts while its container has room.
#include "framework/base/actors/ActorJobBase.h"

namespace Velmor::Engines::Dravik::Main {

class ActorSupplyJob : public Base::ActorSupplyJobBase {
  REFLECT(ActorSupplyJob, ActorSupplyJobBase)
 public:
  // Where a worker stands to be served here.
  Ref<Transform> walkTransform;

  Transform* WalkTransform() override { return walkTransform.get(); }
  bool CheckProductDefinition(Base::ProductDefinitionBase* _definition) override;
  bool Available() override;
  void Activate(Base::ActorBase* _interactor) override;
  void Deactivate(Base::ActorBase* _interactor) override;
  void Awake() override;  // the creation hook
};

class ActorDemandJob : public Base::ActorDemandJobBase {
  REFLECT(ActorDemandJob, ActorDemandJobBase)
 public:
  Ref<Transform> walkTransform;

  Transform* WalkTransform() override { return walkTransform.get(); }
  bool CheckProductDefinition(Base::ProductDefinitionBase* _definition) override;
  bool Available() override;
  void Activate(Base::ActorBase* _interactor) override;
  void Deactivate(Base::ActorBase* _interactor) override;
  void Awake() override;
};

}  // namespace Velmor::Engines::Dravik::Main
