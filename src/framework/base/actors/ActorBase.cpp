/*
 * Runs an actor's walks and other work as routines hosted by the actor itself. Walk starts WalkCR,
 * which waits out the current frame and then hands over to WalkTo, where the triggers are fired,
 * the agent gets its destination and the distance is polled.
 */
#include "framework/base/actors/ActorBase.h"

#include "core/SceneUtility.h"

namespace Velmor::Engines::Dravik::Base {

void ActorBase::Awake() {
  animator = GetComponent<Animator>();
  agent = GetComponent<NavMeshAgent>();
  container = GetComponent<ProductContainerBase>();
}

RoutineHandle ActorBase::SetCoroutine(Routine routine, bool stopAll) {
  if (stopAll) StopAllCoroutines();
  return StartCoroutine(std::move(routine));
}

RoutineHandle ActorBase::Walk(Vec3 target, std::string walkTrigger, std::string idleTrigger, bool stopAll) {
  // Stopping must come before starting, or the new walk would be cancelled with the old routines.
  if (stopAll) StopAllCoroutines();
  return StartCoroutine(WalkCR(target, std::move(walkTrigger), std::move(idleTrigger)));
}

void ActorBase::FireTrigger(const std::string& trigger) {
  if (trigger.empty()) return;
  if (Animator* a = animator.get()) a->SetTrigger(trigger);
}

Routine ActorBase::WalkCR(Vec3 target, std::string walkTrigger, std::string idleTrigger) {
  co_await WaitForEndOfFrame();
  Routine walk = WalkTo(target, walkTrigger, idleTrigger);
  co_await walk;
}

Routine ActorBase::WalkTo(Vec3 target, std::string walkTrigger, std::string idleTrigger) {
  FireTrigger(walkTrigger);
  if (NavMeshAgent* a = agent.get()) a->SetDestination(target);
  co_await WaitForEndOfFrame();
  // Height is ignored, so a target above or below the actor can still be reached. Being 0.3 off in
  // both x and z gives about 0.42 and ends the loop.
  while (VectorExtensions::DistanceXZ(transform()->position(), target) > kArrivalDistance)
    co_await WaitForEndOfFrame();
  FireTrigger(idleTrigger);
  co_await WaitForEndOfFrame();
}

}  // namespace Velmor::Engines::Dravik::Base

using Velmor::Engines::Dravik::Base::ActorBase;
REGISTER_TYPE(ActorBase) {
  t.Field("animator", &ActorBase::animator);
  t.Field("agent", &ActorBase::agent);
  t.Field("container", &ActorBase::container);
  t.Field("demandJob", &ActorBase::demandJob);
}
