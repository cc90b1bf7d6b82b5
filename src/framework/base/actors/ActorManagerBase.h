#pragma once
// A crew of workers inside one shop. Delivery points of the shop ask for a worker (Request); once a second
// the dispatch routine gives the oldest pending request that can take products to the free worker with the
// lowest index, and starts that worker's delivery cycle on the worker itself, so sending a worker back to
// its slot (which stops all its routines) cancels the whole cycle. See docs/actors.md.
#include <vector>

#include "framework/base/actors/ActorBase.h"
#include "framework/base/actors/ActorJobBase.h"
#include "framework/base/buildings/ShopBase.h"
#include "framework/base/products/ProductDefinitionBase.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Scene.h"

namespace Velmor::Engines::Dravik::Base {

class ActorManagerBase : public Behaviour {
  REFLECT(ActorManagerBase, Behaviour)
 public:
  static constexpr float kDispatchInterval = 1.0f;

  // Parent of created workers and anchor of the waiting line: slot i is its position plus i times its forward.
  Ref<Transform> actorWaitQueue;
  // The product kinds this crew carries.
  std::vector<ProductDefinitionBase*> productDefinitions;
  // The shop's supply points that hand out a kind of this crew.
  std::vector<Ref<ActorSupplyJobBase>> supplyJobsPool;
  // Pending requests, oldest first.
  std::vector<Ref<ActorDemandJobBase>> demandJobsPool;
  // The crew; a worker's index is its waiting slot and its priority when free workers are picked.
  std::vector<Ref<ActorBase>> actors;
  // The nearest shop above, found at start.
  Ref<ShopBase> ownerShop;

  void Start() override;  // the start hook
  void OnDestroy() override;
  // The shop's supply points (inactive ones too) that hand out a kind of this crew.
  virtual void Prepare();
  // Queues the request on `requesterObject` unless it has none or it is already pending.
  virtual void Request(GameObject* requesterObject);
  // The dispatch routine: one pass at once, then one every second.
  virtual Routine RequestCR();
  virtual void SortJobs(ActorBase* actor);
  // Drops the request on `requesterObject` from the pending pool and sends its workers back to their slots.
  virtual void Remove(GameObject* requesterObject);
  virtual Routine ActorLifeCycleCR(Ref<ActorBase> actor);
  virtual bool HasFree();
  // The free worker with the lowest index, with all its routines stopped; null when every worker is busy.
  virtual ActorBase* GetFree();
  virtual void GotoWaitQueue(ActorBase* actor);

  bool IsPending(const ActorDemandJobBase* job) const;
  // The worker's slot in the waiting line (its index in `actors`); -1 when it is not in the crew.
  int IndexOf(const ActorBase* actor) const;
  // One dispatch pass (RequestCR runs it every second).
  void DispatchOnce();

 private:
  RoutineHandle dispatch_;
};

}  // namespace Velmor::Engines::Dravik::Base
