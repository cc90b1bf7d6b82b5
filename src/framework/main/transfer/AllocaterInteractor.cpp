/*
 * Registers the trigger type; its behaviour comes entirely from AllocaterInteractorBase.
 */
#include "framework/main/transfer/AllocaterInteractor.h"

using Velmor::Engines::Dravik::Main::AllocaterInteractor;
REGISTER_TYPE(AllocaterInteractor) {}
