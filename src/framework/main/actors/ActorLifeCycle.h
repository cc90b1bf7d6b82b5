#pragma once
// The life cycle places in scenes derive from (the coffee tables).
#include "framework/base/actors/ActorLifeCycleBase.h"

namespace Velmor::Engines::Dravik::Main {

class ActorLifeCycle : public Base::ActorLifeCycleBase {
  REFLECT(ActorLifeCycle, ActorLifeCycleBase)
};

}  // namespace Velmor::Engines::Dravik::Main
