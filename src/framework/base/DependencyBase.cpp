/*
 * Registers DependencyBase with the type registry, listing no fields of its own.
 */
#include "framework/base/DependencyBase.h"

using Velmor::Engines::Dravik::Base::DependencyBase;
REGISTER_TYPE(DependencyBase) {}
