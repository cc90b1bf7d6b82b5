/*
 * Registers ActorBase with the type registry, without any fields.
 */
#include "framework/base/ActorBase.h"

using Velmor::Engines::Dravik::Base::ActorBase;
REGISTER_TYPE(ActorBase) {}
