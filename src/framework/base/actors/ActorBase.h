#pragma once
// A character the game drives by itself (worker, customer). Routines that serve an actor are hosted by it,
// so they end with it. Minimal so far: walking, animation and jobs are not here yet.
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

namespace Velmor::Engines::Dravik::Base {

class ActorBase : public Behaviour {
  REFLECT(ActorBase, Behaviour)
};

}  // namespace Velmor::Engines::Dravik::Base
