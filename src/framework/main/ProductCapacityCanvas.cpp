/*
 * Registers ProductCapacityCanvas with the type registry, adding no fields of its own.
 */
#include "framework/main/ProductCapacityCanvas.h"

using Velmor::Engines::Dravik::Main::ProductCapacityCanvas;
REGISTER_TYPE(ProductCapacityCanvas) {}
