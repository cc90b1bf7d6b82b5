/*
 * Lays out a container's products as a grid, taking each slot from the item's index in the list.
 * Slots fill along x, then along z, then upwards. Reorder recomputes every slot, so items close up
 * after a removal.
 */
#include "factories/FactorySequencer.h"

#include <algorithm>

#include "framework/base/products/ProductContainerBase.h"
#include "platform/tween/Tweens.h"

using Velmor::Engines::Dravik::Base::ProductContainerBase;
using Velmor::Engines::Dravik::Base::ProductItem;

Vec3 FactorySequencer::PositionOf(int i) const {
  // Limits below 1 are no valid grid; treated as 1 so a bad setting cannot divide by zero.
  int x = std::max(1, xStackingLimit), z = std::max(1, zStackingLimit);
  // With limits x = 2 and z = 3, index 7 gives column 1, row 0, layer 1.
  int column = i % x, row = (i / x) % z, layer = i / (x * z);
  return {static_cast<float>(column) * _stackingOffsetX, static_cast<float>(layer) * _stackingOffsetY,
          static_cast<float>(row) * _stackingOffsetZ};
}

void FactorySequencer::Reorder() {
  ProductContainerBase* c = container();
  if (!c) return;
  for (size_t i = 0; i < c->products.size(); ++i) {
    ProductItem* item = c->products[i].get();
    if (!item) continue;
    Transform* t = item->transform();
    // An earlier tween, such as the belt's move, would otherwise pull against the new ones.
    Tweens::Kill(t);
    Tweens::Rotate(t, Quat::identity(), 0.3f);
    Tweens::LocalMove(t, PositionOf(static_cast<int>(i)), 0.3f);
    // Set as the move starts, not when the item arrives.
    item->isStacked = true;
  }
}

REGISTER_TYPE(FactorySequencer) {
  t.Field("_stackingOffsetY", &FactorySequencer::_stackingOffsetY);
  t.Field("_stackingOffsetX", &FactorySequencer::_stackingOffsetX);
  t.Field("_stackingOffsetZ", &FactorySequencer::_stackingOffsetZ);
  t.Field("xStackingLimit", &FactorySequencer::xStackingLimit);
  t.Field("zStackingLimit", &FactorySequencer::zStackingLimit);
  t.Field("capacity", &FactorySequencer::capacity);
}
