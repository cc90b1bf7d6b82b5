/*
 * Registers ActivatorBase with the type registry, without any fields.
 */
#include "framework/base/ActivatorBase.h"

using Velmor::Engines::Dravik::Base::ActivatorBase;
REGISTER_TYPE(ActivatorBase) {}
