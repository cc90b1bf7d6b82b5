#pragma once
// An ordered list of product items owned by one object: hands, shelves, machine inputs and outputs, pallets.
// The last entry is the top of the stack. Capacity and placement come from the layout on the same object.
#include <string>
#include <vector>

#include "framework/base/ProductCanvasBase.h"
#include "framework/base/ProductContainerSequencerBase.h"
#include "framework/base/ProductDefinitionBase.h"
#include "framework/base/StorableBehaviour.h"

namespace Velmor::Engines::Dravik::Base {

// Saved under the container's storage key as {"productItems": ["Barrel", ...]}.
struct ProductContainerSaveData {
  REFLECT_RECORD(ProductContainerSaveData)
  std::vector<std::string> productItems;
};

class ProductContainerBase : public StorableBehaviour {
  REFLECT(ProductContainerBase, StorableBehaviour)
 public:
  std::vector<Ref<ProductItem>> products;
  Ref<ProductCapacityCanvasBase> productCapacityCanvas;

  virtual int productCount() const;
  ProductContainerSequencerBase* sequencer();
  void setSequencer(ProductContainerSequencerBase* s);

  void Awake() override;  // the creation hook
  virtual bool Available();
  virtual ProductItem* ReserveProduct(ProductDefinitionBase* _definition, GameObject* _reservedFor);
  virtual ProductItem* ReserveProduct(int _index, GameObject* _reservedFor);
  virtual void Pull(ProductItem* _product, GameObject* _interactor);
  virtual ProductItem* UseProduct(ProductItem* _productItem, GameObject* _interactor);
  virtual ProductItem* UseProduct(ProductDefinitionBase* _definition, GameObject* _interactor);
  virtual ProductItem* UseProduct(int _index, GameObject* _interactor);
  virtual bool HasProduct(ProductDefinitionBase* _definition);
  virtual void ProductPulled(ProductItem* _product);
  virtual void ProductUsed(ProductItem* _product);
  virtual void DestroyAllProducts();
  void Load() override;
  void Save() override;

 protected:
  Ref<ProductContainerSequencerBase> mSequencer;
};

}  // namespace Velmor::Engines::Dravik::Base
