#pragma once
// A vertical stack in list order, the last item on top; each item counts as stacked once it has arrived. A
// newcomer flies in on an arc kArc high; items already stacked slide to their new places.
#include "framework/base/products/ProductContainerSequencerBase.h"
#include "platform/math/Math.h"

namespace Velmor::Engines::Dravik::Main {

class CarryProductSequencer : public Base::ProductContainerSequencerBase {
  REFLECT(CarryProductSequencer, ProductContainerSequencerBase)
 public:
  int capactiy = 5;
  float tweenDuration = 0.3f;
  Vec3 offset{};
  static constexpr float kArc = 0.8f;  // units above the straight way, at the middle of the flight

  int GetCapacity() override { return capactiy; }
  void SetCapacity(int _value) override { capactiy = _value; }
  void Reorder() override;
};

}  // namespace Velmor::Engines::Dravik::Main
