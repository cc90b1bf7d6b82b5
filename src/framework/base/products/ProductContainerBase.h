#pragma once
// An ordered list of product items owned by one object: hands, shelves, machine inputs and outputs, pallets.
// The last entry is the top of the stack. Capacity and placement come from the layout on the same object.
#include <string>
#include <vector>

#include "framework/base/buildings/ProductCanvasBase.h"
#include "framework/base/products/ProductContainerSequencerBase.h"
#include "framework/base/products/ProductDefinitionBase.h"
#include "framework/base/buildings/StorableBehaviour.h"
#include "framework/base/transfer/IProductTaker.h"

namespace Velmor::Engines::Dravik::Base {

// Saved under the container's storage key as {"productItems": ["Barrel", ...]}.
struct ProductContainerSaveData {
  REFLECT_RECORD(ProductContainerSaveData)
  std::vector<std::string> productItems;
};

class ProductContainerBase : public StorableBehaviour, public IProductTaker {
  REFLECT(ProductContainerBase, StorableBehaviour)
 public:
  std::vector<Ref<ProductItem>> products;
  Ref<ProductCapacityCanvasBase> productCapacityCanvas;

  virtual int productCount() const;
  // The layout on the same object, looked up once and cached (null only when the object has none).
  ProductContainerSequencerBase* sequencer();
  void setSequencer(ProductContainerSequencerBase* s);

  // The creation hook: finds the capacity indicator (shows the icon of an enclosing transfer zone's first kind)
  // and shows count and capacity. Subclasses that override Awake call ProductContainerBase::Awake().
  void Awake() override;
  // The only capacity check: Pull itself accepts items beyond capacity.
  virtual bool Available();
  virtual ProductItem* ReserveProduct(ProductDefinitionBase* _definition, GameObject* _reservedFor);
  virtual ProductItem* ReserveProduct(int _index, GameObject* _reservedFor);
  virtual void Pull(ProductItem* _product, GameObject* _interactor);
  // As a drop zone a carrier unloads into: room is Available(), taking is Pull.
  bool IsTaking() override { return Available(); }
  bool HasRoomFor(ProductItem&) override { return Available(); }
  void Take(ProductItem* item, GameObject* carrier) override { Pull(item, carrier); }
  // The three removals detach the item (keeping its world pose) and hand it back; null, and nothing changed,
  // when the item is not held, no item is of that kind (the last one of the kind is taken), or the index is out
  // of range.
  virtual ProductItem* UseProduct(ProductItem* _productItem, GameObject* _interactor);
  virtual ProductItem* UseProduct(ProductDefinitionBase* _definition, GameObject* _interactor);
  virtual ProductItem* UseProduct(int _index, GameObject* _interactor);
  virtual bool HasProduct(ProductDefinitionBase* _definition);
  virtual void ProductPulled(ProductItem* _product);
  virtual void ProductUsed(ProductItem* _product);
  virtual void DestroyAllProducts();
  // Permanent containers only: the definition names of `products`, as JSON under storageKey(). A load restores
  // at most restoreLimit() items (the first ones saved), lays them out once and writes the list back only when
  // it could not restore all of it.
  void Load() override;
  void Save() override;
  // The items held, under the storage key itself.
  static const StoredKey kContentsKey;
  // How many items a load restores: the layout's capacity (no limit without a layout).
  virtual int restoreLimit();

  // The layout's capacity (0 without a layout).
  int capacity();
  // Shows count and capacity on the indicator, if there is one.
  void RefreshCapacityCanvas();

 protected:
  // Pull's steps; `resetRotation` false keeps the item's rotation (items dropped into a hole).
  void PullItem(ProductItem* _product, bool resetRotation);
  // Removal's steps for the item at `index` of `products`.
  ProductItem* RemoveAt(size_t index);

  Ref<ProductContainerSequencerBase> mSequencer;
  bool restoring_ = false;  // inside Load: pulls neither store nor lay out
  StoredRecord<ProductContainerSaveData> _saved{kContentsKey, storedOwner()};
};

}  // namespace Velmor::Engines::Dravik::Base
