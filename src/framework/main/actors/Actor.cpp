/*
 * Walks an actor to a scattered ground point and switches its carrying layer by the container's
 * item count. The offset is drawn once per walk, so a target x of 5 becomes a value between 4.8
 * and 5.2.
 */
#include "framework/main/actors/Actor.h"

#include "platform/random/Random.h"

namespace Velmor::Engines::Dravik::Main {

Routine Actor::WalkCR(Vec3 target, std::string walkTrigger, std::string idleTrigger) {
  co_await WaitForEndOfFrame();
  Vec3 scattered{target.x + Random::Range(-kScatter, kScatter), 0, target.z + Random::Range(-kScatter, kScatter)};
  Routine walk = WalkTo(scattered, walkTrigger, idleTrigger);
  co_await walk;
}

void Actor::SetStackState(Base::ProductContainerBase* _container) {
  Animator* a = animator.get();
  if (!a || !_container) return;
  a->SetLayerWeight(1, _container->productCount() > 0 ? 1.0f : 0.0f);
}

}  // namespace Velmor::Engines::Dravik::Main

using Velmor::Engines::Dravik::Main::Actor;
REGISTER_TYPE(Actor) {}
