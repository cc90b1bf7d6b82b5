#pragma once
// Free slots on a shelf: an arriving item takes the free node nearest to where it was released. A node holds
// an item while the item is its child, so taking an item frees its node.
#include <vector>

#include "framework/base/products/ProductContainerSequencerBase.h"

class ShelfSequencer : public Velmor::Engines::Dravik::Base::ProductContainerSequencerBase {
  REFLECT(ShelfSequencer, ProductContainerSequencerBase)
 public:
  std::vector<Ref<Transform>> nodes;

  // One item per node; not settable.
  int GetCapacity() override { return static_cast<int>(nodes.size()); }
  void SetCapacity(int) override {}
  // Items that arrive while every node is taken stay where they were released.
  void Reorder() override;
};
