#include "framework/base/actors/ActorBase.h"

using Velmor::Engines::Dravik::Base::ActorBase;
REGISTER_TYPE(ActorBase) {}
