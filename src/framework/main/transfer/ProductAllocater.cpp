/*
 * Registers the zone type; its behaviour comes entirely from ProductAllocaterBase.
 */
#include "framework/main/transfer/ProductAllocater.h"

using Velmor::Engines::Dravik::Main::ProductAllocater;
REGISTER_TYPE(ProductAllocater) {}
