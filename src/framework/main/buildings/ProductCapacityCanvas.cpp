/*
 * Registers the label type, which adds no fields or behaviour to its base.
 */
#include "framework/main/buildings/ProductCapacityCanvas.h"

using Velmor::Engines::Dravik::Main::ProductCapacityCanvas;
REGISTER_TYPE(ProductCapacityCanvas) {}
