#pragma once
// Product kinds and the items that carry them. A kind is its definition asset: two items are of the same kind
// exactly when they point to the same definition. Definitions are loaded by asset name (content/resources).
#include <string>

#include "platform/math/Math.h"
#include "platform/object/Asset.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

// Boxes in asset and scene files: {"center": [x, y, z], "extents": [x, y, z]} (extents are half sizes), the
// record "Bounds" registered in ProductDefinitionBase.cpp. Any class with a Bounds field includes this header.
template <>
struct FieldTypeOf<Bounds> {
  static const FieldType* get() { return reflect_detail::Make<Bounds>(FieldKind::Record, "Bounds"); }
};

namespace Velmor::Engines::Dravik::Base {

class ProductItem;

class ProductDefinitionBase : public Asset {
  REFLECT(ProductDefinitionBase, Asset)
 public:
  TemplateRef productItemPrefab;
  std::string title;
  Sprite icon;
  bool useCustomBounds = false;
  Bounds customBounds;  // in the item's own space; see FieldTypeOf<Bounds> above for the file form

  // Instantiates the item template under `_parent` (keeping its local placement) and tags it with this kind.
  // Null (and a warning) when the template is missing.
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

  // The item's extent in its own local space, measured once (or the definition's custom bounds); later reads
  // return the cache even when the meshes changed.
  Bounds bounds();
  void setBounds(const Bounds& b);
  // Layouts stack by these: max y - min y and max z - min z of bounds().
  float height() { return bounds().size().y; }
  float depth() { return bounds().size().z; }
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
