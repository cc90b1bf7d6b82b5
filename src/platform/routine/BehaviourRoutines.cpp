// The routine half of Behaviour: its routines live in the scheduler of its object's scene.
#include "platform/log/Log.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/scene/Scene.h"

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
  Scene* s = gameObject() ? gameObject()->scene() : nullptr;
  if (!s) {
    Log::Warning("StartCoroutine on a component outside any scene; the routine does not run");
    return {};  // the routine's frame goes with `routine`
  }
  return s->system<RoutineScheduler>().Start(this, std::move(routine));
}

void Behaviour::StopCoroutine(const RoutineHandle& handle) {
  if (RoutineScheduler* s = RoutineScheduler::ForHandle(handle)) s->Stop(handle, this);
}

void Behaviour::StopAllCoroutines() {
  Scene* s = gameObject() ? gameObject()->scene() : nullptr;
  if (!s) return;
  if (auto* sched = s->findSystem<RoutineScheduler>()) sched->StopAll(this);
}
