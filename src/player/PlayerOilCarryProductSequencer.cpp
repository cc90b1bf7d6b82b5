/*
 * Lays out a carried stack in rows and bends it while the player moves. Reorder tweens every item
 * to its resting place and marks it stacked once it arrives; FixedUpdate then writes the position
 * and yaw of stacked items directly, so an item still flying in for the first time is left to its
 * tween. Both walk the products in order with the same row rule, and a change to one must be
 * matched in the other. Speed and turn come from the global player in Lazy, not from the object
 * that carries this layout.
 */
#include "player/PlayerOilCarryProductSequencer.h"

#include <cmath>

#include "core/Lazy.h"
#include "framework/base/products/ProductContainerBase.h"
#include "platform/scene/SceneJson.h"
#include "platform/tween/Tweens.h"
#include "player/PlayerOil.h"

using Velmor::Engines::Dravik::Base::ProductContainerBase;
using Velmor::Engines::Dravik::Base::ProductItem;

namespace {

// The barrel spin belongs to the barrel props, which build on the player; it is found by its registered
// name so that this layout does not depend on them.
void EnableBarrelRoll(GameObject* obj) {
  // Only a Behaviour can be enabled, hence the cast; an object without the component is passed
  // over, and its children are still searched.
  if (Component* c = FindComponentByTypeName(*obj, "BarrelRoll"))
    if (auto* b = dynamic_cast<Behaviour*>(c)) b->setEnabled(true);
  for (auto& child : obj->children()) EnableBarrelRoll(child.get());
}

}  // namespace

// Recomputes every target from the first item on, so the stack closes up after a removal; null
// entries take no space.
void PlayerOilCarryProductSequencer::Reorder() {
  ProductContainerBase* c = container();
  if (!c) return;
  float h = 0, d = 0;
  int k = 0;
  for (auto& ref : c->products) {
    ProductItem* item = ref.get();
    if (!item) continue;
    EnableBarrelRoll(item->gameObject());
    Transform* t = item->transform();
    // Drops tweens left from an earlier layout, which would otherwise pull the item towards its
    // old place.
    Tweens::Kill(t);
    Tweens::Scale(t, Vec3::one(), tweenDuration);
    t->setLocalEulerAngles({0, 0, 90});  // lying on its side
    Ref<ProductItem> placed = item;
    Tweens::LocalMove(t, {offset.x, offset.y + h, offset.z + d}, tweenDuration).OnComplete([placed] {
      if (placed) placed->isStacked = true;
    });
    // With frontStacking 1, item 0 lies at depth 0, item 1 one depth further, and item 2 starts
    // the next row. The test is for equality, so a fractional value would never end a row.
    if (static_cast<float>(k) != frontStacking) {
      d += item->depth();
      k += 1;
    } else {
      h += item->height();
      d = 0;
      k = 0;
    }
  }
  // Called once the moves are set up, without waiting for them to finish.
  TellStacker();
}

void PlayerOilCarryProductSequencer::FixedUpdate() {
  auto* player = Lazy::player.get();
  ProductContainerBase* c = container();
  if (!player || !c) return;
  float s = player->currentSpeed;
  // Standing still leaves the stack in its last pose.
  if (s == 0) return;
  playerSpeed = s;
  float turn = Lazy::playerOil ? Lazy::playerOil->lerpChangeAngle : 0.0f;
  float h = 0, d = 0;
  int k = 0;
  auto n = static_cast<float>(c->products.size());
  for (size_t idx = 0; idx < c->products.size(); ++idx) {
    ProductItem* item = c->products[idx].get();
    if (!isLeaning || !item || !item->isStacked) continue;
    auto i = static_cast<float>(idx);
    // Once per stacked item: a taller stack bends and straightens faster.
    if (playerSpeed > 2) {
      // The same 4 degrees at which PlayerOil stops a carrying turn, so the bend builds during the
      // turn and eases out after it.
      if (std::fabs(turn) > 4) {
        float side = turn >= 0 ? 1.0f : -1.0f;
        // Ten stacked items close about 5% of the remaining gap in one physics step (1 -
        // 0.995^10).
        horizontalLeanVariable += (side - horizontalLeanVariable) * 0.005f;
      } else {
        horizontalLeanVariable += (0 - horizontalLeanVariable) * 0.02f;
      }
    }
    float f = leanCurve.Evaluate(i / n) * horizontalLeanVariable * horizontalLeanConstant;
    float depth = item->depth();
    // At speed 6, depth 0.4 and the defaults, item 3 trails by 6 * (0.4 / 4 * 3 / 3) = 0.6, while
    // item 0 does not trail.
    float trail = leanConstant * s * ((depth / squishAmount) * i / 3);
    Transform* t = item->transform();
    t->setLocalPosition({offset.x - f, offset.y + h, offset.z + d - trail});
    // A bend offset of 0.2 yaws the item by -10 degrees.
    t->setLocalEulerAngles({0, -50 * f, 90});
    if (static_cast<float>(k) != frontStacking) {
      d += depth;
      k += 1;
    } else {
      h += item->height();
      d = 0;
      k = 0;
    }
  }
}

// Level 1 gives 6 and level 3 gives 8, unlike the steps in PlayerOil::CapacityForLevel; the level
// is not range-checked.
void PlayerOilCarryProductSequencer::ChangeEmployeeCapacity(int _level) { capactiy = _level + 5; }

REGISTER_TYPE(PlayerOilCarryProductSequencer) {
  t.Field("isLeaning", &PlayerOilCarryProductSequencer::isLeaning);
  t.Field("leanCurve", &PlayerOilCarryProductSequencer::leanCurve);
  t.Field("leanConstant", &PlayerOilCarryProductSequencer::leanConstant);
  t.Field("horizontalLeanConstant", &PlayerOilCarryProductSequencer::horizontalLeanConstant);
  t.Field("squishAmount", &PlayerOilCarryProductSequencer::squishAmount);
  t.Field("horizontalLeanVariable", &PlayerOilCarryProductSequencer::horizontalLeanVariable);
  t.Field("frontStacking", &PlayerOilCarryProductSequencer::frontStacking);
  t.Field("playerSpeed", &PlayerOilCarryProductSequencer::playerSpeed);
  t.Method("ChangeEmployeeCapacity", &PlayerOilCarryProductSequencer::ChangeEmployeeCapacity);
}
