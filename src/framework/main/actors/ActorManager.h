#pragma once
// The crew manager the game uses: the delivery cycle (fetch from the shop's supply points, carry to the
// request, hand over, chain into another request or walk back to the slot), worker creation, and the
// count, capacity and speed level operations that upgrade configurations call by name.
#include <vector>

#include "framework/base/actors/ActorManagerBase.h"
#include "framework/main/actors/Actor.h"
#include "platform/object/Asset.h"

namespace Velmor::Engines::Dravik::Main {

class ActorManager : public Base::ActorManagerBase {
  REFLECT(ActorManager, ActorManagerBase)
 public:
  static constexpr float kBaseSpeed = 3.5f;

  TemplateRef employeeActorPrefab;
  int currentActorCapacity = 0;
  int currentActorSpeed = 0;

  Routine ActorLifeCycleCR(Ref<Base::ActorBase> actor) override;
  // Walks the worker to its slot, cancelling everything it was doing (a delivery cycle that calls this too).
  void GotoWaitQueue(Base::ActorBase* actor) override;
  // A new worker from the template, under the waiting line, named "Employee_<crew size>"; null (and a log
  // line) when the template gives no Actor.
  virtual Actor* CreateActor();
  // Creates workers until the crew has `level`; never removes any.
  virtual void ChangeActorCount(int level);
  virtual void ChangeActorCapacity(int level);
  // Every current worker walks at 3.5 × (1 + 0.2 × level); workers created later keep their template's speed.
  virtual void ChangeActorSpeed(int level);
  virtual Routine GetProducts(Ref<Base::ActorBase> actor, Base::ProductDefinitionBase* requestedProduct);
  // The supply points in random order; the pool keeps its own.
  virtual std::vector<Ref<Base::ActorSupplyJobBase>> RearrangedJobProducersPool();
  virtual Routine PullProduct(Ref<Base::ActorBase> actor, Ref<Base::ActorSupplyJobBase> supply);

  // Where slot i of the waiting line is.
  Vec3 SlotPosition(int i) const;

 protected:
  // Back to the slot, free.
  void Release(Base::ActorBase* actor);
  // A walk to the job's walk point (its own position without one), waited on by the caller.
  static Vec3 WalkPoint(Transform* walkTransform, Component* job);
};

}  // namespace Velmor::Engines::Dravik::Main
