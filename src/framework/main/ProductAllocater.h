#pragma once
// The transfer zone placed in scenes.
#include "framework/base/ProductAllocaterBase.h"

namespace Velmor::Engines::Dravik::Main {

class ProductAllocater : public Base::ProductAllocaterBase {
  REFLECT(ProductAllocater, ProductAllocaterBase)
};

}  // namespace Velmor::Engines::Dravik::Main
