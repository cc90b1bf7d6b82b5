#pragma once
// The container placed in scenes. Emptying it shrinks the items away instead of removing them at once.
#include "framework/base/products/ProductContainerBase.h"

namespace Velmor::Engines::Dravik::Main {

class ProductContainer : public Base::ProductContainerBase {
  REFLECT(ProductContainer, ProductContainerBase)
 public:
  // Every item shrinks to nothing over 0.3 s and is destroyed then; the list is empty at once.
  void DestroyAllProducts() override;
};

}  // namespace Velmor::Engines::Dravik::Main
