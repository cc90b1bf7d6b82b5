#pragma once
// The transfer zone placed in scenes.
#include "framework/base/transfer/ProductAllocaterBase.h"

namespace Velmor::Engines::Dravik::Main {

class ProductAllocater : public Base::ProductAllocaterBase {
  REFLECT(ProductAllocater, ProductAllocaterBase)
};

}  // namespace Velmor::Engines::Dravik::Main
