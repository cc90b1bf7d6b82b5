/*
 * Registers the spawner type, which adds no fields to its base.
 */
#include "framework/main/actors/ActorRequester.h"

using Velmor::Engines::Dravik::Main::ActorRequester;
REGISTER_TYPE(ActorRequester) {}
