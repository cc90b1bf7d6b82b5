/*
 * Makes product items from a definition's template and works out the bounds of an item. Generate
 * creates the object and attaches a ProductItem that points back to the definition, which bounds()
 * later consults for custom bounds. The definition and item types are registered here too.
 */
#include "framework/base/products/ProductDefinitionBase.h"

#include "core/SceneUtility.h"
#include "platform/log/Log.h"

namespace Velmor::Engines::Dravik::Base {

ProductItem* ProductDefinitionBase::Generate(Transform* _parent) {
  // Callers must expect null, here as well as when the template cannot be created; a container's
  // Pull ignores it.
  if (productItemPrefab.empty()) {
    Log::Warning("[PRODUCTS] {0}: no productItemPrefab, cannot make an item", name);
    return nullptr;
  }
  GameObject* obj = VelmorInstantiate(productItemPrefab, _parent);
  if (!obj) return nullptr;  // Instantiate has said why
  auto* item = obj->AddComponent<ProductItem>();
  item->definition = this;
  return item;
}

Bounds ProductItem::bounds() {
  // Worked out on the first call and then kept, so later changes to the object's shape or the
  // definition do not alter it. An item without a definition is measured.
  if (!boundsAssinged) {
    if (definition && definition->useCustomBounds)
      mBounds = definition->customBounds;
    else
      mBounds = TransformExtensions::GetLocalBoundsForObject(transform());
    boundsAssinged = true;
  }
  return mBounds;
}

void ProductItem::setBounds(const Bounds& b) {
  mBounds = b;
  // Marks the bounds as settled, so bounds() will not replace them with a measurement.
  boundsAssinged = true;
}

}  // namespace Velmor::Engines::Dravik::Base

REGISTER_RECORD(Bounds) {
  t.Field("center", &Bounds::center);
  t.Field("extents", &Bounds::extents);
}

using Velmor::Engines::Dravik::Base::ProductDefinitionBase;
using Velmor::Engines::Dravik::Base::ProductItem;
using Velmor::Engines::Dravik::Main::PricedProductDefinition;
using Velmor::Engines::Dravik::Main::ProductDefinition;

REGISTER_TYPE(ProductDefinitionBase) {
  t.Field("productItemPrefab", &ProductDefinitionBase::productItemPrefab);
  t.Field("title", &ProductDefinitionBase::title);
  t.Field("icon", &ProductDefinitionBase::icon);
  t.Field("useCustomBounds", &ProductDefinitionBase::useCustomBounds);
  t.Field("customBounds", &ProductDefinitionBase::customBounds);
}
REGISTER_TYPE(ProductDefinition) {}
REGISTER_TYPE(PricedProductDefinition) { t.Field("price", &PricedProductDefinition::price); }

REGISTER_TYPE(ProductItem) {
  t.Field("definition", &ProductItem::definition);
  t.Field("reservedFor", &ProductItem::reservedFor);
  t.Field("isStacked", &ProductItem::isStacked);
  t.Field("boundsAssinged", &ProductItem::boundsAssinged);
  t.Field("mBounds", &ProductItem::mBounds);
}
