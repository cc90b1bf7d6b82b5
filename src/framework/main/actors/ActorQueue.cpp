/*
 * Keeps a line of actors, gives each a place on the ground and moves it there. Add and Pull change
 * `actors` and then call Reorder, which stops the running moves and starts ReorderCR; that gathers
 * the newcomers, fixes the order and starts one move per actor. A move ends by setting the actor's
 * entry in actorStates, which CanPull and the next reorder read. The three maps are keyed by
 * actor, so an actor leaving the line has to leave them as well.
 */
#include "framework/main/actors/ActorQueue.h"

#include <algorithm>

#include "core/SceneUtility.h"
#include "platform/nav/NavQueries.h"
#include "platform/tween/Tweens.h"

namespace Velmor::Engines::Dravik::Main {

using Base::ActorBase;

// With capacity 3, a third actor in line turns this false. A destroyed actor counts until Pull or
// a reorder drops it.
bool ActorQueue::available() const { return capacity == -1 || static_cast<int>(actors.size()) < capacity; }

int ActorQueue::IndexOf(const ActorBase* actor) const {
  for (size_t i = 0; i < actors.size(); ++i)
    if (actor && actors[i].get() == actor) return static_cast<int>(i);
  return -1;
}

// An actor already in line is ignored, so it keeps its place and its settled state and no reorder
// starts.
void ActorQueue::Add(ActorBase* actor) {
  if (!actor || IndexOf(actor) >= 0) return;
  actors.emplace_back(actor);
  actorStates.Set(actor, false);
  actorAnimatorTrigger.Set(actor, std::string());
  Reorder();
}

// Destroyed actors go first, so the front is a live one. Its move is stopped and its records
// erased before it is returned: nothing here steers it any longer, and if it is added again it
// starts as a newcomer.
ActorBase* ActorQueue::Pull() {
  std::erase_if(actors, [](const Ref<ActorBase>& a) { return !a; });
  if (actors.empty()) return nullptr;
  ActorBase* front = actors.front().get();
  StopActor(front);
  actors.erase(actors.begin());
  actorStates.Erase(front);
  actorAnimatorTrigger.Erase(front);
  Reorder();
  return front;
}

bool ActorQueue::CanPull(bool force) {
  if (actors.empty() || !actors.front()) return false;
  if (force) return true;
  bool* settled = actorStates.Find(actors.front().get());
  return settled && *settled;
}

// Ends only the routine. The settled flag and the last trigger stay, so a walking actor sent to a
// new place does not get "Walk" fired a second time.
void ActorQueue::StopActor(ActorBase* actor) {
  if (RoutineHandle* h = actorCoroutines.Find(actor)) {
    StopCoroutine(*h);
    actorCoroutines.Erase(actor);
  }
}

void ActorQueue::Reorder() {
  for (auto& a : actors) StopActor(a.get());
  actorCoroutines.Erase(nullptr);  // entries of destroyed actors
  StopCoroutine(reorderCoroutine);
  reorderCoroutine = StartCoroutine(ReorderCR());
}

void ActorQueue::SetactorAnim(ActorBase* actor, std::string trigger) {
  if (!actor) return;
  std::string* last = actorAnimatorTrigger.Find(actor);
  if (last && *last == trigger) return;
  if (Animator* a = actor->animator.get()) a->SetTrigger(trigger);
  actorAnimatorTrigger.Set(actor, trigger);
}

int ActorQueue::SettledCount() {
  int n = 0;
  for (auto& a : actors)
    if (bool* s = actorStates.Find(a.get()); s && *s) ++n;
  return n;
}

Routine ActorQueue::GatherNewcomers(Vec3 gatheringPoint) {
  std::erase_if(actors, [](const Ref<ActorBase>& a) { return !a; });
  std::vector<Ref<ActorBase>> settled, newcomers;
  for (auto& a : actors) {
    bool* s = actorStates.Find(a.get());
    (s && *s ? settled : newcomers).push_back(a);
  }
  // `newcomers` is a local copy of the references, so actors destroyed during the one-frame waits
  // read as null here and are skipped.
  for (auto& a : newcomers) {
    ActorBase* actor = a.get();
    if (!actor) continue;
    if (NavMeshAgent* agent = actor->agent.get()) agent->SetDestination(gatheringPoint);
    co_await WaitForEndOfFrame();
  }
  // Frames have passed since the first purge, and the comparison below dereferences both actors,
  // so the newly destroyed ones must go before the sort.
  std::erase_if(newcomers, [](const Ref<ActorBase>& a) { return !a; });
  std::stable_sort(newcomers.begin(), newcomers.end(), [](const Ref<ActorBase>& x, const Ref<ActorBase>& y) {
    return GetPathRemainingDistance(x->agent.get()) < GetPathRemainingDistance(y->agent.get());
  });
  std::erase_if(settled, [](const Ref<ActorBase>& a) { return !a; });
  actors = settled;
  actors.insert(actors.end(), newcomers.begin(), newcomers.end());
}

// MoveReorderedactor is virtual, so a derived queue chooses the facing here. The handle is kept
// for StopActor to find.
void ActorQueue::StartMove(ActorBase* actor, Vec3 target) {
  if (!actor) return;
  actorCoroutines.Set(actor, StartCoroutine(MoveReorderedactor(Ref<ActorBase>(actor), target)));
}

// The gathering point is computed from the settled count: with the queue at the origin, unrotated
// and unscaled, a step of (0, 0, 1) and 3 settled actors, newcomers gather at (0, 0, 3), the place
// with index 3.
Routine ActorQueue::ReorderCR() {
  const Vec3 origin = transform()->position();
  const float n = static_cast<float>(SettledCount());
  const Vec3 gather{origin.x + arangeOffset.x * n, 0, origin.z + arangeOffset.z * n};
  co_await GatherNewcomers(gather);
  const Vec3 step = transform()->TransformVector(arangeOffset);
  const std::vector<Ref<ActorBase>> line = actors;
  for (size_t i = 0; i < line.size(); ++i) {
    const float k = static_cast<float>(i);
    StartMove(line[i].get(), Vec3{origin.x + step.x * k, 0, origin.z + step.z * k});
  }
}

Routine ActorQueue::MoveThenTurn(Ref<ActorBase> actor, Vec3 target, Quat facing) {
  ActorBase* a = actor.get();
  if (!a) co_return;
  if (VectorExtensions::DistanceXZ(a->transform()->position(), target) > kPlaceReached) {
    SetactorAnim(a, "Walk");
    if (NavMeshAgent* agent = a->agent.get()) agent->SetDestination(target);
    co_await WaitForEndOfFrame();
    // Holds its own reference to the actor, and a destroyed actor ends the wait, which would
    // otherwise never finish.
    auto reached = [actor, target] {
      ActorBase* x = actor.get();
      return !x || VectorExtensions::DistanceXZ(x->transform()->position(), target) < kPlaceReached;
    };
    co_await WaitUntil(reached);
    co_await WaitForEndOfFrame();
  } else {
    // Waits a frame here too, so StartMove has stored the handle before the end of this routine
    // erases it.
    co_await WaitForEndOfFrame();
  }
  a = actor.get();
  if (!a) co_return;
  SetactorAnim(a, "Idle");
  Tween turn = Tweens::Rotate(a->transform(), facing, kTurnDuration);
  auto turned = [&turn] { return !turn.isActive(); };
  co_await WaitUntil(turned);
  a = actor.get();
  if (!a) co_return;
  // From here the actor may be pulled without force, and later reorders keep it ahead of the
  // newcomers. Its finished routine is then taken off the list of moves.
  actorStates.Set(a, true);
  actorCoroutines.Erase(a);
}

Routine ActorQueue::MoveReorderedactor(Ref<ActorBase> actor, Vec3 target) {
  // Towards the place in front, that is the head of the line.
  Vec3 back = transform()->TransformVector(arangeOffset) * -1.0f;
  back.y = 0;
  // A step with no horizontal length gives no direction to look in, so the queue's own rotation is
  // used.
  Quat facing = back.sqrMagnitude() > 1e-8f ? Quat::LookRotation(back) : transform()->rotation();
  co_await MoveThenTurn(actor, target, facing);
}

}  // namespace Velmor::Engines::Dravik::Main

using Velmor::Engines::Dravik::Main::ActorQueue;
REGISTER_TYPE(ActorQueue) {
  t.Field("capacity", &ActorQueue::capacity);
  t.Field("arangeOffset", &ActorQueue::arangeOffset);
  t.Field("actors", &ActorQueue::actors);
}
