/*
 * Registers AllocaterInteractor with the type registry, adding no fields of its own.
 */
#include "framework/main/AllocaterInteractor.h"

using Velmor::Engines::Dravik::Main::AllocaterInteractor;
REGISTER_TYPE(AllocaterInteractor) {}
