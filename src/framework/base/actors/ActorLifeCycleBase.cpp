/*
 * Registers the abstract life cycle type, with no fields of its own.
 */
#include "framework/base/actors/ActorLifeCycleBase.h"

using Velmor::Engines::Dravik::Base::ActorLifeCycleBase;
REGISTER_TYPE(ActorLifeCycleBase) {}
