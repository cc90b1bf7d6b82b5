/*
 * Runs an endless production loop, started once the stack's sequencer has been looked up. Each
 * pass reads the stack and the belt nodes afresh, makes at most one barrel and waits one beltTime,
 * so a full stack or a missing node only pauses production.
 */
#include "factories/BarrelStorage.h"

#include "framework/base/products/ProductContainerBase.h"
#include "platform/log/Log.h"
#include "platform/tween/Tweens.h"

using Velmor::Engines::Dravik::Base::ProductContainerBase;
using Velmor::Engines::Dravik::Base::ProductItem;

void BarrelStorage::Awake() {
  _barrelStacker = GetComponentInChildren<FactorySequencer>(true);
  if (!_barrelStacker) Log::Warning("[FACTORIES] {0}: no storage stack below the barrel storage", gameObject()->path());
}

void BarrelStorage::Start() { StartCoroutine(StorageGenerateRoutine()); }

Routine BarrelStorage::StorageGenerateRoutine() {
  for (;;) {
    FactorySequencer* stacker = _barrelStacker.get();
    ProductContainerBase* stack = stacker ? stacker->container() : nullptr;
    Transform* start = generationNodesList.size() > 0 ? generationNodesList[0].get() : nullptr;
    Transform* end = generationNodesList.size() > 1 ? generationNodesList[1].get() : nullptr;
    // With a capacity of 20, a count of 20 still makes barrel 21; at 21 the belt waits until one
    // is taken.
    if (stack && emptyBarrelDefinition && start && end && stack->productCount() <= storageCapacity) {
      ProductItem* made = emptyBarrelDefinition->Generate(start);
      if (made) {
        // Barrel and stack can both be destroyed during the wait; these references are tested
        // afterwards, where raw pointers would dangle.
        Ref<ProductItem> barrel = made;
        Ref<ProductContainerBase> target = stack;
        made->transform()->SetParent(nullptr, true);
        Tweens::Move(made->transform(), end->position(), beltTime).SetEase(Ease::Linear);
        // The barrel lands when the wait is over, before the next count: the count always includes it.
        co_await WaitForSeconds(beltTime);
        if (barrel && target) target->Pull(barrel.get(), nullptr);
        // Skips the wait below, which would double the interval after each barrel.
        continue;
      }
    }
    // An idle pass must wait too, or the loop would never give control back.
    co_await WaitForSeconds(beltTime);
  }
}

REGISTER_TYPE(BarrelStorage) {
  t.Field("emptyBarrelDefinition", &BarrelStorage::emptyBarrelDefinition);
  t.Field("generationNodesList", &BarrelStorage::generationNodesList);
  t.Field("storageCapacity", &BarrelStorage::storageCapacity);
  t.Field("beltTime", &BarrelStorage::beltTime);
}
