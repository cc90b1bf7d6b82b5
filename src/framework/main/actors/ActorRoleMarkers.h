#pragma once
// The role markers placed on actors in scenes.
#include "framework/base/actors/ActorRoleMarkers.h"

namespace Velmor::Engines::Dravik::Main {

class SupplierActor : public Base::SupplierActorBase {
  REFLECT(SupplierActor, SupplierActorBase)
};

class DemanderActor : public Base::DemanderActorBase {
  REFLECT(DemanderActor, DemanderActorBase)
};

}  // namespace Velmor::Engines::Dravik::Main
