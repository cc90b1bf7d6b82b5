/*
 * Registers the dependency base type for reflection, without fields.
 */
#include "framework/base/buildings/DependencyBase.h"

using Velmor::Engines::Dravik::Base::DependencyBase;
REGISTER_TYPE(DependencyBase) {}
