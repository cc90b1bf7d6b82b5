/*
 * Registers both markers; neither adds fields to its base.
 */
#include "framework/main/actors/ActorRoleMarkers.h"

using Velmor::Engines::Dravik::Main::DemanderActor;
using Velmor::Engines::Dravik::Main::SupplierActor;

REGISTER_TYPE(SupplierActor) {}
REGISTER_TYPE(DemanderActor) {}
