/*
 * Matches pending delivery requests to free workers. Request fills the pool, and the routine
 * launched in Start runs DispatchOnce at a fixed interval; a pass that finds both a request and a
 * free worker starts ActorLifeCycleCR on that worker. A worker is busy as long as its demandJob is
 * set, which a pass does and Remove undoes. The cycle in this class only waits one frame, so
 * delivering is left to overrides.
 */
#include "framework/base/actors/ActorManagerBase.h"

#include <algorithm>

namespace Velmor::Engines::Dravik::Base {

void ActorManagerBase::Start() {
  // The shop must be found before Prepare, which searches its children and leaves the supply pool
  // empty without one. Requests queued before this hook are discarded below.
  ownerShop = GetComponentInParent<ShopBase>(true);
  supplyJobsPool.clear();
  demandJobsPool.clear();
  Prepare();
  dispatch_ = StartCoroutine(RequestCR());
}

void ActorManagerBase::OnDestroy() {
  // Delivery cycles run on the workers but belong to this manager.
  for (auto& a : actors)
    if (ActorBase* actor = a.get()) actor->StopAllCoroutines();
}

void ActorManagerBase::Prepare() {
  supplyJobsPool.clear();
  ShopBase* shop = ownerShop.get();
  if (!shop) return;
  for (ActorSupplyJobBase* job : shop->GetComponentsInChildren<ActorSupplyJobBase>(true)) {
    // Null entries among the kinds are skipped before the job is asked, and a job that matches
    // several kinds is still added once.
    bool carries = std::any_of(productDefinitions.begin(), productDefinitions.end(),
                               [job](ProductDefinitionBase* d) { return d && job->CheckProductDefinition(d); });
    if (carries) supplyJobsPool.emplace_back(job);
  }
}

bool ActorManagerBase::IsPending(const ActorDemandJobBase* job) const {
  return job && std::any_of(demandJobsPool.begin(), demandJobsPool.end(),
                            [job](const Ref<ActorDemandJobBase>& r) { return r.get() == job; });
}

int ActorManagerBase::IndexOf(const ActorBase* actor) const {
  for (size_t i = 0; i < actors.size(); ++i)
    if (actor && actors[i].get() == actor) return static_cast<int>(i);
  return -1;
}

void ActorManagerBase::Request(GameObject* requesterObject) {
  ActorDemandJobBase* job = requesterObject ? requesterObject->GetComponent<ActorDemandJobBase>() : nullptr;
  // Only waiting requests are compared, so a job that has already left the pool for a worker can
  // be queued again.
  if (!job || IsPending(job)) return;
  demandJobsPool.emplace_back(job);
}

Routine ActorManagerBase::RequestCR() {
  for (;;) {
    DispatchOnce();
    co_await WaitForSeconds(kDispatchInterval);
  }
}

void ActorManagerBase::DispatchOnce() {
  // Requests whose object is gone can never be served.
  std::erase_if(demandJobsPool, [](const Ref<ActorDemandJobBase>& r) { return !r; });
  // This has to precede GetFree, which stops the routines of the worker it returns.
  if (demandJobsPool.empty()) return;
  ActorBase* actor = GetFree();
  if (!actor) return;
  SortJobs(actor);
  actor->demandJob = nullptr;
  for (auto& r : demandJobsPool)
    if (ActorDemandJobBase* job = r.get(); job && job->Available()) {
      actor->demandJob = job;
      break;
    }
  // The cycle starts even if no pending job was available, so an override must cope with a null
  // demandJob.
  actor->SetCoroutine(ActorLifeCycleCR(Ref<ActorBase>(actor)), true);
  // The oldest request goes: it is the one assigned whenever it could take products, and one that could
  // not is dropped (its delivery point asks again).
  if (!demandJobsPool.empty()) demandJobsPool.erase(demandJobsPool.begin());
}

// Keeps arrival order. An override may reorder demandJobsPool for the given worker: the pass then
// takes the first available job and drops the front entry.
void ActorManagerBase::SortJobs(ActorBase*) {}

void ActorManagerBase::Remove(GameObject* requesterObject) {
  ActorDemandJobBase* job = requesterObject ? requesterObject->GetComponent<ActorDemandJobBase>() : nullptr;
  if (!job) return;
  std::erase_if(demandJobsPool, [job](const Ref<ActorDemandJobBase>& r) { return r.get() == job; });
  // Collected first: sending a worker back runs code that may touch the crew.
  std::vector<Ref<ActorBase>> holders;
  for (auto& a : actors)
    if (ActorBase* actor = a.get(); actor && actor->demandJob.get() == job) holders.emplace_back(actor);
  for (auto& h : holders)
    if (ActorBase* actor = h.get()) {
      // Cleared first, so that the worker already counts as free when an override of GotoWaitQueue
      // runs.
      actor->demandJob = nullptr;
      GotoWaitQueue(actor);
    }
}

Routine ActorManagerBase::ActorLifeCycleCR(Ref<ActorBase>) { co_await NextFrame(); }

bool ActorManagerBase::HasFree() {
  return std::any_of(actors.begin(), actors.end(), [](const Ref<ActorBase>& a) { return a && a->isFree(); });
}

ActorBase* ActorManagerBase::GetFree() {
  for (auto& a : actors)
    if (ActorBase* actor = a.get(); actor && actor->isFree()) {
      actor->StopAllCoroutines();
      return actor;
    }
  return nullptr;
}

void ActorManagerBase::GotoWaitQueue(ActorBase* actor) {
  if (!actor) return;
  // Stopping the routines does not stop the agent, which would go on to its last destination if
  // its path were kept.
  if (NavMeshAgent* agent = actor->agent.get()) agent->ResetPath();
  actor->StopAllCoroutines();
}

}  // namespace Velmor::Engines::Dravik::Base

using Velmor::Engines::Dravik::Base::ActorManagerBase;
// Only the set-up fields are registered; the pools and ownerShop are filled at run time.
REGISTER_TYPE(ActorManagerBase) {
  t.Field("actorWaitQueue", &ActorManagerBase::actorWaitQueue);
  t.Field("productDefinitions", &ActorManagerBase::productDefinitions);
  t.Field("actors", &ActorManagerBase::actors);
}
