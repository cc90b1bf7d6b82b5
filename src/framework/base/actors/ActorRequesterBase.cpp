/*
 * Makes customers at an interval and hands each to a life cycle that wants one. Start launches
 * SpawnCR, which alternates between TrySpawn and a pause of waitTime.
 */
#include "framework/base/actors/ActorRequesterBase.h"

#include "core/SceneUtility.h"
#include "framework/base/actors/ActorBase.h"
#include "platform/log/Log.h"

namespace Velmor::Engines::Dravik::Base {

void ActorRequesterBase::Start() { StartCoroutine(SpawnCR()); }

Routine ActorRequesterBase::SpawnCR() {
  // Life cycles that register during this first frame can already be counted by the first attempt.
  co_await WaitForEndOfFrame();
  for (;;) {
    TrySpawn();
    co_await WaitForSeconds(waitTime);
  }
}

void ActorRequesterBase::TrySpawn() {
  std::erase_if(actorLifeCycles, [](const Ref<ActorLifeCycleBase>& l) { return !l; });
  if (actorLifeCycles.empty()) return;
  Transform* parent = spawnTransform.get();
  // Every direct child of spawnTransform counts, so other objects parented there use up the limit.
  // With a limit of 3, a customer is still made at 2 children and refused at 3. Without a
  // spawnTransform the limit is not applied.
  if (actorLimit != -1 && parent && parent->childCount() >= actorLimit) return;
  std::vector<ActorLifeCycleBase*> requesting;
  for (auto& l : actorLifeCycles)
    if (l->IsRequesting()) requesting.push_back(l.get());
  // Checked before instantiating, so no customer is made without a taker and the random pick below
  // has a non-empty list.
  if (requesting.empty()) return;
  GameObject* g = VelmorInstantiate(actorPrefab, parent);
  ActorBase* actor = g ? g->GetComponent<ActorBase>() : nullptr;
  if (!actor) {
    Log::Error("{0}: the customer template \"{1}\" gives no actor", gameObject()->name, actorPrefab.name);
    // Left alive, the object would stay under spawnTransform and count against the limit.
    if (g) ::Destroy(g);
    return;
  }
  ListExtensions::GetRandom(requesting)->Begin(actor);
}

}  // namespace Velmor::Engines::Dravik::Base

using Velmor::Engines::Dravik::Base::ActorRequesterBase;
REGISTER_TYPE(ActorRequesterBase) {
  t.Field("actorPrefab", &ActorRequesterBase::actorPrefab);
  t.Field("spawnTransform", &ActorRequesterBase::spawnTransform);
  t.Field("waitTime", &ActorRequesterBase::waitTime);
  t.Field("actorLimit", &ActorRequesterBase::actorLimit);
}
