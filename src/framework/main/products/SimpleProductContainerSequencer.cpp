/*
 * Lays a container's items out in a row by list index. Reorder replaces each item's running tweens
 * with a scale to one and a move to its slot, then calls TellStacker while the items may still be
 * gliding.
 */
#include "framework/main/products/SimpleProductContainerSequencer.h"

#include "framework/base/products/ProductContainerBase.h"
#include "platform/tween/Tweens.h"

namespace Velmor::Engines::Dravik::Main {

void SimpleProductContainerSequencer::Reorder() {
  Base::ProductContainerBase* c = container();
  if (!c) return;
  for (size_t i = 0; i < c->products.size(); ++i) {
    Base::ProductItem* item = c->products[i].get();
    // The index still advances past a missing item, so its slot stays empty.
    if (!item) continue;
    Transform* t = item->transform();
    Tweens::Kill(t);
    Tweens::Scale(t, Vec3::one(), tweenDuration);
    // With offset zero and arrangeOffset (0.5, 0, 0), the third item has i = 2 and goes to x = 1.
    Tweens::LocalMove(t, offset + arrangeOffset * static_cast<float>(i), tweenDuration);
  }
  TellStacker();
}

}  // namespace Velmor::Engines::Dravik::Main

using Velmor::Engines::Dravik::Main::SimpleProductContainerSequencer;
REGISTER_TYPE(SimpleProductContainerSequencer) {
  t.Field("capactiy", &SimpleProductContainerSequencer::capactiy);
  t.Field("offset", &SimpleProductContainerSequencer::offset);
  t.Field("arrangeOffset", &SimpleProductContainerSequencer::arrangeOffset);
  t.Field("tweenDuration", &SimpleProductContainerSequencer::tweenDuration);
}
