/*
 * Lays a container's items out as a column by giving each one a tween to its slot. The isStacked
 * flag, set when a move completes, decides whether the next reorder slides the item or lets it
 * jump.
 */
#include "framework/main/products/CarryProductSequencer.h"

#include "framework/base/products/ProductContainerBase.h"
#include "platform/tween/Tweens.h"

namespace Velmor::Engines::Dravik::Main {

void CarryProductSequencer::Reorder() {
  Base::ProductContainerBase* c = container();
  if (!c) return;
  float h = 0;
  for (auto& p : c->products) {
    Base::ProductItem* item = p.get();
    if (!item) continue;
    Transform* t = item->transform();
    // A reorder can come while items still move; the old tween must not pull against the new one.
    Tweens::Kill(t);
    Tweens::Scale(t, Vec3::one(), tweenDuration);
    Ref<Base::ProductItem> arriving = item;
    // A newcomer flies onto the stack in an arc; what already lies there only shifts.
    Vec3 slot{offset.x, offset.y + h, offset.z};
    Tween move = item->isStacked ? Tweens::LocalMove(t, slot, tweenDuration) : Tweens::LocalJump(t, slot, kArc, 1, tweenDuration);
    move.OnComplete([arriving] {
      if (Base::ProductItem* i = arriving.get()) i->isStacked = true;
    });
    // Items may differ in height: with offset.y = 1 and heights 0.2 and 0.3, the first three slots
    // lie at 1, 1.2 and 1.5.
    h += item->height();
  }
  TellStacker();
}

}  // namespace Velmor::Engines::Dravik::Main

using Velmor::Engines::Dravik::Main::CarryProductSequencer;
REGISTER_TYPE(CarryProductSequencer) {
  t.Field("capactiy", &CarryProductSequencer::capactiy);
  t.Field("tweenDuration", &CarryProductSequencer::tweenDuration);
  t.Field("offset", &CarryProductSequencer::offset);
}
