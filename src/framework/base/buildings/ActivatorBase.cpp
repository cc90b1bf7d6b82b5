/*
 * Registers the abstract activator type, with no fields of its own.
 */
#include "framework/base/buildings/ActivatorBase.h"

using Velmor::Engines::Dravik::Base::ActivatorBase;
REGISTER_TYPE(ActivatorBase) {}
