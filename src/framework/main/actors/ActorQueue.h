#pragma once
// A waiting line of actors: added at the back, pulled at the front; everyone behind moves up. Every Add
// and Pull restarts the reorder routine, which hands out places afresh: actors that have settled once keep
// their order at the front, newcomers follow in the order they would reach the end of the line. Each actor
// walks to its place, then turns to face the head of the line and counts as settled. All routines run on
// the queue's own object.
//
// ActorQueue lays places out in a straight line from its own position, one arangeOffset (turned by the
// queue's rotation and scale) apart.
#include <string>
#include <utility>
#include <vector>

#include "framework/base/actors/ActorBase.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Scene.h"

namespace Velmor::Engines::Dravik::Main {

// A small map keyed by actor (compared by identity; destroyed actors read as null keys).
template <class T>
class ActorMap {
 public:
  T* Find(const Base::ActorBase* a) {
    for (auto& [k, v] : entries_)
      if (a && k.get() == a) return &v;
    return nullptr;
  }
  void Set(Base::ActorBase* a, T value) {
    if (T* v = Find(a))
      *v = std::move(value);
    else
      entries_.emplace_back(Ref<Base::ActorBase>(a), std::move(value));
  }
  void Erase(const Base::ActorBase* a) {
    std::erase_if(entries_, [a](const auto& e) { return e.first.get() == a || !e.first; });
  }
  bool Contains(const Base::ActorBase* a) { return Find(a) != nullptr; }
  size_t size() const { return entries_.size(); }
  std::vector<std::pair<Ref<Base::ActorBase>, T>>& entries() { return entries_; }

 private:
  std::vector<std::pair<Ref<Base::ActorBase>, T>> entries_;
};

class ActorQueue : public Behaviour {
  REFLECT(ActorQueue, Behaviour)
 public:
  static constexpr float kPlaceReached = 0.4f;
  static constexpr float kTurnDuration = 0.1f;

  // Line length at which `available` turns false; -1: unlimited. Add does not enforce it.
  int capacity = 1;
  // The step from one place to the next, in the queue's local space.
  Vec3 arangeOffset{0, 0, 1};
  // The line, front first.
  std::vector<Ref<Base::ActorBase>> actors;
  RoutineHandle reorderCoroutine;
  ActorMap<RoutineHandle> actorCoroutines;  // actors moving to their place
  ActorMap<bool> actorStates;               // true once settled
  ActorMap<std::string> actorAnimatorTrigger;

  bool available() const;
  int IndexOf(const Base::ActorBase* actor) const;

  virtual void Add(Base::ActorBase* actor);
  // The front actor, taken out of the line (none when empty); callers ask CanPull first.
  virtual Base::ActorBase* Pull();
  // With force: whether anyone is in line; otherwise whether the front actor has settled.
  virtual bool CanPull(bool force);
  virtual void Reorder();
  virtual Routine ReorderCR();
  virtual Routine MoveReorderedactor(Ref<Base::ActorBase> actor, Vec3 target);
  void StopActor(Base::ActorBase* actor);
  // Fires the trigger only when it differs from the last one the queue fired on this actor.
  void SetactorAnim(Base::ActorBase* actor, std::string trigger);

 protected:
  // Steps 3 to 5 of every reorder: newcomers head for the gathering point one frame apart, then the line
  // becomes the settled actors followed by the newcomers sorted by remaining path.
  Routine GatherNewcomers(Vec3 gatheringPoint);
  // Walks to the place (if farther than kPlaceReached), then turns to `facing` over kTurnDuration.
  Routine MoveThenTurn(Ref<Base::ActorBase> actor, Vec3 target, Quat facing);
  int SettledCount();
  void StartMove(Base::ActorBase* actor, Vec3 target);
};

}  // namespace Velmor::Engines::Dravik::Main
