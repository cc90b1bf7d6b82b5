/*
 * Drives the crew's work. ActorLifeCycleCR takes an actor's demand job, has GetProducts collect a
 * kind the demand accepts, walks to the demand point and waits there while the zone moves the
 * items. Leftover goods lead to another queued demand; otherwise Release sends the actor back to
 * the wait queue. Actors and jobs are held as Ref because either may be destroyed while a routine
 * waits, and the two job pools are shared by the crew. The ChangeActor methods apply crew size,
 * capacity and speed levels.
 */
#include "framework/main/actors/ActorManager.h"

#include <algorithm>

#include "core/SceneUtility.h"
#include "framework/base/transfer/ProductAllocaterBase.h"
#include "platform/log/Log.h"

namespace Velmor::Engines::Dravik::Main {

using Base::ActorBase;
using Base::ActorDemandJobBase;
using Base::ActorSupplyJobBase;
using Base::ListExtensions;
using Base::ProductContainerBase;
using Base::ProductDefinitionBase;

namespace {
// Also false for a lost actor, an actor without a container or a null kind, so a wait built on it
// ends instead of hanging.
bool HasUnreserved(ActorBase* actor, ProductDefinitionBase* kind) {
  ProductContainerBase* c = actor ? actor->container.get() : nullptr;
  return c && kind && c->HasProduct(kind);
}
int CountOf(ActorBase* actor) {
  ProductContainerBase* c = actor ? actor->container.get() : nullptr;
  return c ? c->productCount() : 0;
}
}  // namespace

// Slots lie one forward vector apart: slot 2 is the queue's position plus twice its forward.
// Without a queue the slots share the manager's own position.
Vec3 ActorManager::SlotPosition(int i) const {
  Transform* q = actorWaitQueue.get();
  if (!q) return transform()->position();
  return q->position() + q->forward() * static_cast<float>(i);
}

// The job's own position is the fallback, so the job must be alive when no walk point is set.
Vec3 ActorManager::WalkPoint(Transform* walkTransform, Component* job) {
  if (walkTransform) return walkTransform->position();
  return job->transform()->position();
}

void ActorManager::GotoWaitQueue(ActorBase* actor) {
  if (!actor) return;
  int i = IndexOf(actor);
  // A negative index is raised to 0, the head of the queue.
  actor->Walk(SlotPosition(std::max(i, 0)), "Walk", "Idle", true);
}

// The actor must be alive, as it is not tested here. With demandJob cleared, a life cycle started
// before a new job is set only sends the actor to the queue.
void ActorManager::Release(ActorBase* actor) {
  actor->demandJob = nullptr;
  GotoWaitQueue(actor);
}

Routine ActorManager::ActorLifeCycleCR(Ref<ActorBase> actor) {
  // The demand is read after the end of the frame, so a job assigned later in the starting frame
  // is still seen.
  co_await WaitForEndOfFrame();
  ActorBase* a = actor.get();
  if (!a) co_return;
  Ref<ActorDemandJobBase> demand = a->demandJob;
  if (!demand) {
    GotoWaitQueue(a);
    co_return;
  }
  Base::ProductAllocaterBase* zone = demand->allocater.get();
  std::vector<ProductDefinitionBase*> accepted;
  if (zone) accepted = zone->definitions;
  ProductDefinitionBase* requestedProduct = nullptr;
  // An actor that already holds an accepted kind skips the fetch and delivers what it has.
  for (ProductDefinitionBase* d : accepted)
    if (HasUnreserved(a, d)) {
      requestedProduct = d;
      break;
    }
  if (!requestedProduct) {
    // A request that lists no kinds right now (a table between two orders) has nothing to fetch for.
    if (accepted.empty()) {
      Release(a);
      co_return;
    }
    requestedProduct = ListExtensions::GetRandom(accepted);
    RoutineHandle fetch = a->SetCoroutine(GetProducts(actor, requestedProduct), false);
    co_await fetch;
    a = actor.get();
    if (!a) co_return;
  }
  // The demand point can disappear during a fetch or a walk, so it is tested after both, and the
  // actor is released if it is gone.
  if (!demand) {
    Release(a);
    co_return;
  }
  RoutineHandle walk = a->Walk(WalkPoint(demand->WalkTransform(), demand.get()), "Walk", "Idle", false);
  co_await walk;
  if (!demand) {
    Release(a);
    co_return;
  }
  demand->Activate(a);
  // The zone's routine moves the items and this one only watches. It stops when the demand is gone
  // or full, or the actor has no unreserved item of the kind left: with 3 carried and room for 2,
  // it ends with 1 still in hand.
  auto handedOver = [actor, demand, requestedProduct] {
    return !demand || !demand->Available() || !HasUnreserved(actor.get(), requestedProduct);
  };
  co_await WaitUntil(handedOver);
  if (ActorDemandJobBase* d = demand.get()) d->Deactivate(a);

  // Goods left over are offered to the queued demands from the front, and the first that accepts
  // one of the carried kinds becomes the actor's next job.
  if (CountOf(a) > 0 && !demandJobsPool.empty()) {
    ProductContainerBase* c = a->container.get();
    for (size_t i = 0; i < demandJobsPool.size(); ++i) {
      ActorDemandJobBase* next = demandJobsPool[i].get();
      if (!next) continue;
      bool serves = std::any_of(c->products.begin(), c->products.end(), [next](const Ref<Base::ProductItem>& p) {
        return p && next->CheckProductDefinition(p->definition);
      });
      if (!serves) continue;
      a->demandJob = next;
      // The job leaves the pool before the new cycle starts, so it cannot be handed to a second
      // actor. The scan must end here because the erase shifts the indices.
      demandJobsPool.erase(demandJobsPool.begin() + static_cast<std::ptrdiff_t>(i));
      a->SetCoroutine(ActorLifeCycleCR(actor), false);
      co_return;
    }
  }
  Release(a);
}

// The first stop must offer the requested kind. Later stops are chosen by availability alone, so
// the actor may gather a mix until its container is full or no active point has anything to give.
Routine ActorManager::GetProducts(Ref<ActorBase> actor, ProductDefinitionBase* requestedProduct) {
  ActorBase* a = actor.get();
  if (!a) co_return;
  Ref<ActorSupplyJobBase> supply;
  for (auto& s : supplyJobsPool)
    if (ActorSupplyJobBase* job = s.get(); job && job->Available() && job->CheckProductDefinition(requestedProduct)) {
      supply = job;
      break;
    }
  if (!supply) {
    // Nothing can provide the kind: the request is not queued again here, its point asks again.
    Release(a);
    co_return;
  }
  if (!requestedProduct || HasUnreserved(a, requestedProduct)) {
    co_await NextFrame();
    co_return;
  }
  // At this point the actor holds no unreserved item of the requested kind, so a full load is
  // destroyed to make room for it.
  if (ProductContainerBase* c = a->container.get(); c && !c->Available()) c->DestroyAllProducts();
  RoutineHandle walk = a->Walk(WalkPoint(supply->WalkTransform(), supply.get()), "Walk", "Idle", false);
  co_await walk;
  if (!supply) co_return;
  co_await PullProduct(actor, supply);

  for (;;) {
    a = actor.get();
    ProductContainerBase* c = a ? a->container.get() : nullptr;
    if (!c || !c->Available()) co_return;
    Ref<ActorSupplyJobBase> next;
    for (auto& s : RearrangedJobProducersPool())
      if (ActorSupplyJobBase* job = s.get(); job && job->gameObject()->activeInHierarchy() && job->Available()) {
        next = job;
        break;
      }
    if (!next) co_return;
    RoutineHandle step = a->Walk(WalkPoint(next->WalkTransform(), next.get()), "Walk", "Idle", false);
    co_await step;
    if (!next) co_return;
    co_await PullProduct(actor, next);
  }
}

// Shuffles a copy, so supplyJobsPool keeps the order that the first stop is chosen by. GetProducts
// asks for a new shuffle before each further stop.
std::vector<Ref<ActorSupplyJobBase>> ActorManager::RearrangedJobProducersPool() {
  std::vector<Ref<ActorSupplyJobBase>> list = supplyJobsPool;
  ListExtensions::Shuffle(list);
  return list;
}

Routine ActorManager::PullProduct(Ref<ActorBase> actor, Ref<ActorSupplyJobBase> supply) {
  ActorBase* a = actor.get();
  if (!a || !supply) co_return;
  // Counted before Activate, so that an item arriving at once is noticed. One item ends the visit:
  // an actor holding 2 stops waiting at 3.
  const int before = CountOf(a);
  supply->Activate(a);
  auto pulled = [actor, supply, before] { return !supply || !supply->Available() || CountOf(actor.get()) > before; };
  co_await WaitUntil(pulled);
  // Without this the zone would go on serving the actor after it walks away.
  if (ActorSupplyJobBase* s = supply.get()) s->Deactivate(actor.get());
}

Actor* ActorManager::CreateActor() {
  Transform* parent = actorWaitQueue.get();
  GameObject* g = Base::VelmorInstantiate(employeeActorPrefab, parent);
  Actor* actor = g ? g->GetComponent<Actor>() : nullptr;
  if (!actor) {
    Log::Error("{0}: the worker template \"{1}\" gives no Actor; no worker is created", gameObject()->name,
               employeeActorPrefab.name);
    // An instance without an Actor is removed again, so a wrong template leaves no stray object in
    // the scene.
    if (g) ::Destroy(g);
    return nullptr;
  }
  // Joining the list comes first because the name uses the new size: the first worker of an empty
  // crew becomes Employee_1.
  actors.emplace_back(actor);
  // Named by crew size, as hired workers are: the name keys the worker's carried stack in the save.
  Base::SetName(g, "Employee_" + std::to_string(actors.size()));
  GotoWaitQueue(actor);
  return actor;
}

// The level is the crew size to reach, not a number to add: with 2 actors, level 5 creates 3 and
// level 1 changes nothing. A failed creation ends the loop, which would otherwise never finish.
void ActorManager::ChangeActorCount(int level) {
  while (static_cast<int>(actors.size()) < level)
    if (!CreateActor()) return;
}

void ActorManager::ChangeActorCapacity(int level) { currentActorCapacity = level; }

void ActorManager::ChangeActorSpeed(int level) {
  currentActorSpeed = level;
  // Each level adds 20 percent of kBaseSpeed: level 0 gives 1.0 times the base, level 3 gives 1.6
  // times.
  const float speed = (static_cast<float>(level) * 20.0f / 100.0f + 1.0f) * kBaseSpeed;
  for (auto& a : actors)
    if (ActorBase* actor = a.get())
      if (NavMeshAgent* agent = actor->agent.get()) agent->setSpeed(speed);
}

}  // namespace Velmor::Engines::Dravik::Main

using Velmor::Engines::Dravik::Main::ActorManager;
// The level methods are registered by string, so renaming one in code leaves its registered name
// unchanged until the string is edited too.
REGISTER_TYPE(ActorManager) {
  t.Field("employeeActorPrefab", &ActorManager::employeeActorPrefab);
  t.Field("currentActorCapacity", &ActorManager::currentActorCapacity);
  t.Field("currentActorSpeed", &ActorManager::currentActorSpeed);
  t.Method("ChangeActorCount", &ActorManager::ChangeActorCount);
  t.Method("ChangeActorCapacity", &ActorManager::ChangeActorCapacity);
  t.Method("ChangeActorSpeed", &ActorManager::ChangeActorSpeed);
}
