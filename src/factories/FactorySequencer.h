#pragma once
// A grid filled row by row and layer by layer: xStackingLimit items to a row, zStackingLimit rows to a layer.
#include "framework/base/products/ProductContainerSequencerBase.h"

class FactorySequencer : public Velmor::Engines::Dravik::Base::ProductContainerSequencerBase {
  REFLECT(FactorySequencer, ProductContainerSequencerBase)
 public:
  float _stackingOffsetY = 0.2f;
  float _stackingOffsetX = 0.2f;
  float _stackingOffsetZ = 0.2f;
  int xStackingLimit = 3;
  int zStackingLimit = 3;
  int capacity = 30;

  int GetCapacity() override { return capacity; }
  void SetCapacity(int _value) override { capacity = _value; }
  void Reorder() override;
  // Item i's place in the container's space.
  Vec3 PositionOf(int i) const;
};
