#pragma once
// The customer spawner placed in scenes.
#include "framework/base/actors/ActorRequesterBase.h"

namespace Velmor::Engines::Dravik::Main {

class ActorRequester : public Base::ActorRequesterBase {
  REFLECT(ActorRequester, ActorRequesterBase)
};

}  // namespace Velmor::Engines::Dravik::Main
