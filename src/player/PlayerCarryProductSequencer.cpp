/*
 * Repositions the carried column at each physics step while the player moves, summing item heights
 * upward and shifting each item back by a curve of its place and the speed.
 */
#include "player/PlayerCarryProductSequencer.h"

#include "core/Lazy.h"
#include "framework/base/products/ProductContainerBase.h"
#include "framework/base/actors/Player.h"

namespace Velmor::Engines::Dravik::Main {

void PlayerCarryProductSequencer::FixedUpdate() {
  Base::Player* player = Lazy::player.get();
  Base::ProductContainerBase* c = container();
  // Standing still: the stack stays where the last step left it.
  if (!player || !c || player->currentSpeed == 0) return;
  float speed = player->currentSpeed;
  float h = 0;
  auto n = static_cast<float>(c->products.size());
  for (size_t i = 0; i < c->products.size(); ++i) {
    Base::ProductItem* item = c->products[i].get();
    if (!isLeaning || !item || !item->isStacked) continue;
    // Item 2 of 4 at speed 6 with leanConstant 1 evaluates the curve at 1 * 0.5 * 6 = 3.
    float trail = leanCurve.Evaluate(leanConstant * (static_cast<float>(i) / n) * speed);
    item->transform()->setLocalPosition({offset.x, offset.y + h, offset.z - trail});
    // Skipped items add no height, so the stacked ones close up over their places.
    h += item->height();
  }
}

}  // namespace Velmor::Engines::Dravik::Main

using Velmor::Engines::Dravik::Main::PlayerCarryProductSequencer;
REGISTER_TYPE(PlayerCarryProductSequencer) {
  t.Field("isLeaning", &PlayerCarryProductSequencer::isLeaning);
  t.Field("leanCurve", &PlayerCarryProductSequencer::leanCurve);
  t.Field("leanConstant", &PlayerCarryProductSequencer::leanConstant);
}
