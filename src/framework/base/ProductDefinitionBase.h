#pragma once
// Product kinds and the items that carry them. A kind is its definition asset: two items are of the same kind
// exactly when they point to the same definition. Definitions are loaded by asset name (content/resources).
#include <string>

#include "platform/math/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/resources/Asset.h"
#include "platform/scene/Scene.h"

namespace Velmor::Engines::Dravik::Base {

class ProductItem;

class ProductDefinitionBase : public Asset {
  REFLECT(ProductDefinitionBase, Asset)
 public:
  TemplateRef productItemPrefab;
  std::string title;
  Sprite icon;
  bool useCustomBounds = false;
  Bounds customBounds;  // registered as a record-like pair: customBoundsCenter / customBoundsSize

  // Instantiates the item template under `_parent` (keeping its local placement) and tags it with this kind.
  virtual ProductItem* Generate(Transform* _parent);
};

class ProductItem : public Behaviour {
  REFLECT(ProductItem, Behaviour)
 public:
  ProductDefinitionBase* definition = nullptr;
  Ref<GameObject> reservedFor;
  bool isStacked = false;
  bool boundsAssinged = false;
  Bounds mBounds;

  // The item's extent in its own local space, measured once (or the definition's custom bounds).
  Bounds bounds();
  void setBounds(const Bounds& b);
};

}  // namespace Velmor::Engines::Dravik::Base

namespace Velmor::Engines::Dravik::Main {

class ProductDefinition : public Base::ProductDefinitionBase {
  REFLECT(ProductDefinition, ProductDefinitionBase)
};

class PricedProductDefinition : public ProductDefinition {
  REFLECT(PricedProductDefinition, ProductDefinition)
 public:
  int price = 0;
};

}  // namespace Velmor::Engines::Dravik::Main
