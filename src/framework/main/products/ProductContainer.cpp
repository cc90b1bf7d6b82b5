#include "framework/main/products/ProductContainer.h"

#include "platform/tween/Tweens.h"

namespace Velmor::Engines::Dravik::Main {

void ProductContainer::DestroyAllProducts() {
  std::vector<Ref<Base::ProductItem>> gone;
  gone.swap(products);
  for (auto& p : gone) {
    Base::ProductItem* item = p.get();
    if (!item) continue;
    Tweens::Kill(item->transform());
    Tweens::Scale(item->transform(), Vec3::zero(), 0.3f);
    // Destroyed by the scene's timer rather than the tween's end, so a tween killed meanwhile leaves no item.
    Destroy(item->gameObject(), 0.3f);
  }
  // A permanent container must not bring the items back at the next start, and its label must not show them.
  Save();
  if (Base::ProductContainerSequencerBase* s = sequencer()) s->Reorder();
  RefreshCapacityCanvas();
}

}  // namespace Velmor::Engines::Dravik::Main

using Velmor::Engines::Dravik::Main::ProductContainer;
REGISTER_TYPE(ProductContainer) {}
