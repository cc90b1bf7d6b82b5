#pragma once
// A straight row: item i glides to offset + i * arrangeOffset.
#include "framework/base/products/ProductContainerSequencerBase.h"
#include "platform/math/Math.h"

namespace Velmor::Engines::Dravik::Main {

class SimpleProductContainerSequencer : public Base::ProductContainerSequencerBase {
  REFLECT(SimpleProductContainerSequencer, ProductContainerSequencerBase)
 public:
  int capactiy = 5;
  Vec3 offset{};
  Vec3 arrangeOffset{};
  float tweenDuration = 0.3f;

  int GetCapacity() override { return capactiy; }
  void SetCapacity(int _value) override { capactiy = _value; }
  void Reorder() override;
};

}  // namespace Velmor::Engines::Dravik::Main
