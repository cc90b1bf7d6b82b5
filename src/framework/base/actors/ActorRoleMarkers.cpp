/*
 * Registers both role markers without fields, as neither carries data.
 */
#include "framework/base/actors/ActorRoleMarkers.h"

using Velmor::Engines::Dravik::Base::DemanderActorBase;
using Velmor::Engines::Dravik::Base::SupplierActorBase;

REGISTER_TYPE(SupplierActorBase) {}
REGISTER_TYPE(DemanderActorBase) {}
