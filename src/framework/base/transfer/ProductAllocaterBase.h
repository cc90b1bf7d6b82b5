#pragma once
// A transfer zone: while a carrier (the player, a worker, a customer) is in it, a routine of its own moves one
// item per cycle between the carrier's container and the zone. The components on the zone's object choose the
// flow: a demand job makes it take from carriers, a supply job makes it give; a container of its own is the
// stock it takes into and gives from; without one taken items are destroyed and given ones are made new.
#include <vector>

#include "framework/base/actors/ActorJobBase.h"
#include "framework/base/actors/ActorManagerBase.h"
#include "framework/base/buildings/ProductCanvasBase.h"
#include "framework/base/products/ProductContainerBase.h"
#include "framework/base/products/ProductDefinitionBase.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Scene.h"

namespace Velmor::Engines::Dravik::Base {

class ProductAllocaterBase : public Behaviour {
  REFLECT(ProductAllocaterBase, Behaviour)
 public:
  // The kinds this zone handles, in priority order; the first one's icon is shown.
  std::vector<ProductDefinitionBase*> definitions;
  float demandDuration = 0.3f;    // wait before taking one item from the carrier
  float supplyDuration = 0.3f;    // wait before giving one item to the carrier
  float interactDuration = 0.3f;  // pause at the end of every cycle

  // Found when the zone is created.
  Ref<ProductProgressCanvasBase> productProgressCanvas;
  Ref<ProductContainerBase> container;
  Ref<ActorDemandJobBase> demandJob;
  Ref<ActorSupplyJobBase> supplyJob;
  // The crews of the enclosing shop that carry one of `definitions`.
  std::vector<Ref<ActorManagerBase>> actorManagers;

  // One entry per carrier being served: its container, the routine and the behaviour hosting it.
  struct Interaction {
    Ref<ProductContainerBase> carrier;
    RoutineHandle routine;
    Ref<Behaviour> host;
  };
  std::vector<Interaction> containersDict;

  void Awake() override;  // the creation hook
  void OnDestroy() override;
  // Starts serving the carrier `_interactor` (its ProductContainerBase); a carrier without one is ignored.
  virtual void Activate(GameObject* _interactor);
  // Stops serving it; the item being waited for does not move.
  virtual void Deactivate(GameObject* _interactor);
  // One carrier's transfer routine: one cycle after another until it is stopped.
  virtual Routine InteractionCR(Ref<GameObject> _interactor);

 protected:
  enum class Move { None, Destroy, Intake, Create, Outlet };
  // What one cycle will do, decided before its wait.
  struct Plan {
    Move move = Move::None;
    ProductDefinitionBase* kind = nullptr;
    float wait = 0;
    Ref<GameObject> progressKey;
  };
  Plan PlanCycle(GameObject* _interactor, ProductContainerBase* _carrier);
  // Carries out a plan after its wait; moves nothing when the item it was waiting for is gone.
  void Execute(const Plan& plan, GameObject* _interactor, ProductContainerBase* _carrier);
  // +1: the carrier only takes from the zone, -1: it only gives into it, 0: the zone's jobs decide.
  int Role(GameObject* _interactor) const;
  Interaction* FindInteraction(ProductContainerBase* _carrier);
  static void Stop(Interaction& entry);
};

}  // namespace Velmor::Engines::Dravik::Base
