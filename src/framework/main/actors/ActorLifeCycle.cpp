/*
 * Registers ActorLifeCycle with the type registry, adding no fields.
 */
#include "framework/main/actors/ActorLifeCycle.h"

using Velmor::Engines::Dravik::Main::ActorLifeCycle;
REGISTER_TYPE(ActorLifeCycle) {}
