#pragma once
// The count/capacity label placed over containers, tanks and machines (see ProductCapacityCanvasBase).
// Template: content/templates/ui/ProductCapacityCanvas.json.
#include "framework/base/buildings/ProductCanvasBase.h"

namespace Velmor::Engines::Dravik::Main {

class ProductCapacityCanvas : public Base::ProductCapacityCanvasBase {
  REFLECT(ProductCapacityCanvas, ProductCapacityCanvasBase)
};

}  // namespace Velmor::Engines::Dravik::Main
