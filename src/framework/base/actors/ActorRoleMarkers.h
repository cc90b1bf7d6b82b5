#pragma once
// Markers on an actor that tell a two-way transfer zone which way to serve it: a supplier only hands its
// products into the zone, a demander only takes from it. Only their presence matters.
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

namespace Velmor::Engines::Dravik::Base {

class SupplierActorBase : public Behaviour {
  REFLECT(SupplierActorBase, Behaviour)
};

class DemanderActorBase : public Behaviour {
  REFLECT(DemanderActorBase, Behaviour)
};

}  // namespace Velmor::Engines::Dravik::Base
