/*
 * Seats a shelf's loose items on its free nodes, nearest first for each item in container order,
 * and marks an item as stacked only when its jump has ended.
 */
#include "factories/ShelfSequencer.h"

#include <limits>

#include "framework/base/products/ProductContainerBase.h"
#include "platform/tween/Tweens.h"

using Velmor::Engines::Dravik::Base::ProductContainerBase;
using Velmor::Engines::Dravik::Base::ProductItem;

void ShelfSequencer::Reorder() {
  ProductContainerBase* c = container();
  if (!c) return;
  std::vector<Transform*> free;
  for (auto& n : nodes)
    if (Transform* t = n.get(); t && t->childCount() == 0) free.push_back(t);
  for (auto& p : c->products) {
    ProductItem* item = p.get();
    // A loose item is a direct child of the shelf; a seated one is a child of its node, so
    // repeated calls don't move it.
    if (!item || item->transform()->parent() != transform()) continue;  // already on a node
    if (free.empty()) break;
    Transform* t = item->transform();
    Vec3 at = t->position();
    size_t best = 0;
    float bestD = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < free.size(); ++i) {
      float d = Vec3::Distance(free[i]->position(), at);
      if (d < bestD) {  // equal distances keep the earlier node
        bestD = d;
        best = i;
      }
    }
    Transform* slot = free[best];
    // Removed at once, so two items in the same pass can't share a node.
    free.erase(free.begin() + static_cast<std::ptrdiff_t>(best));
    // Keeps the world position, so the jump to local zero starts where the item was released.
    t->SetParent(slot, true);
    Tweens::Kill(t);
    Tweens::Scale(t, Vec3::one(), 0.3f);
    // Settled once on its node: the robotic arm takes only a barrel that has arrived.
    Ref<ProductItem> settling = item;
    Tweens::LocalJump(t, Vec3::zero(), 0.6f, 1, 0.3f).OnComplete([settling] {
      if (settling) settling->isStacked = true;
    });
    Tweens::LocalRotate(t, Vec3::zero(), 0.2f);
  }
  TellStacker();
}

REGISTER_TYPE(ShelfSequencer) { t.Field("nodes", &ShelfSequencer::nodes); }
