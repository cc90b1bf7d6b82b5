/*
 * Shows a product's icon and its fill level on an indicator, leaving out a label or image that is
 * not set. It also registers the fields of the capacity and progress canvases.
 */
#include "framework/base/buildings/ProductCanvasBase.h"

#include <fmt/format.h>

namespace Velmor::Engines::Dravik::Base {

void ProductCapacityCanvasBase::SetProductDefiniton(ProductDefinitionBase* _definiton) {
  if (_definiton && productImage) productImage->sprite = _definiton->icon;
}

void ProductCapacityCanvasBase::SetText(int _products, int _capacity) {
  Text* label = capacityText.get();
  if (!hideMaxCap) {
    if (label) label->SetText(fmt::format("{0}/{1}", _products, _capacity));
    return;
  }
  // With capacity 5, 3 products give a black "3" with the icon and 5 give a red "FULL" without it.
  // A capacity of 0 counts as full even when empty.
  bool full = _products >= _capacity;
  if (label) {
    label->SetText(full ? std::string("FULL") : fmt::format("{0}", _products));
    label->color = full ? Color(1, 0, 0, 1) : Color(0, 0, 0, 1);
  }
  if (productImage) productImage->setEnabled(!full);
}

}  // namespace Velmor::Engines::Dravik::Base

using Velmor::Engines::Dravik::Base::ProductCapacityCanvasBase;
using Velmor::Engines::Dravik::Base::ProductProgressCanvasBase;

REGISTER_TYPE(ProductCapacityCanvasBase) {
  t.Field("productImage", &ProductCapacityCanvasBase::productImage);
  t.Field("capacityText", &ProductCapacityCanvasBase::capacityText);
  t.Field("hideMaxCap", &ProductCapacityCanvasBase::hideMaxCap);
}
REGISTER_TYPE(ProductProgressCanvasBase) {
  t.Field("productImage", &ProductProgressCanvasBase::productImage);
  t.Field("progressImage", &ProductProgressCanvasBase::progressImage);
}
