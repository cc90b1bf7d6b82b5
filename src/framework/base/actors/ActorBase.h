#pragma once
// A character the game drives by itself (worker, customer). Drivers (crew managers, queues, life cycles,
// stations) start its work as routines hosted by the actor itself, through SetCoroutine or Walk, so that
// stopping everything the actor does is one call and its routines end with it.
//
// Walking: Walk(target, "Walk", "Idle", stopAll) fires the walk trigger at the end of the frame it was
// started in, sets the agent's destination, and waits until the actor stands within 0.5 of the target on
// the ground plane; then it fires the idle trigger and ends one frame later. Nothing times out: an actor
// that cannot get there keeps walking until a driver stops it. The agent is not stopped on arrival.
#include <string>

#include "framework/base/actors/ActorJobBase.h"
#include "framework/base/products/ProductContainerBase.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Scene.h"

namespace Velmor::Engines::Dravik::Base {

class ActorBase : public Behaviour {
  REFLECT(ActorBase, Behaviour)
 public:
  static constexpr float kArrivalDistance = 0.5f;

  // Taken from the actor's own object when it is created.
  Ref<Animator> animator;
  Ref<NavMeshAgent> agent;
  Ref<ProductContainerBase> container;
  // The delivery the actor is assigned to; none while it is free. Only the crew managers set it.
  Ref<ActorDemandJobBase> demandJob;

  bool isFree() const { return !demandJob; }

  void Awake() override;  // the creation hook
  // Stops every routine of this actor first when `stopAll` (including a caller running on it), then starts
  // `routine` on the actor. Waiting on the handle resumes once the routine has ended.
  virtual RoutineHandle SetCoroutine(Routine routine, bool stopAll);
  // The same stopping rule, then WalkCR. An empty trigger fires nothing.
  virtual RoutineHandle Walk(Vec3 target, std::string walkTrigger, std::string idleTrigger, bool stopAll);
  virtual Routine WalkCR(Vec3 target, std::string walkTrigger, std::string idleTrigger);

 protected:
  void FireTrigger(const std::string& trigger);
  // The walk after its first wait, towards `target` exactly.
  Routine WalkTo(Vec3 target, std::string walkTrigger, std::string idleTrigger);
};

}  // namespace Velmor::Engines::Dravik::Base
