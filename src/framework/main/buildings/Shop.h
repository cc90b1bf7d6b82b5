#pragma once
// A shop: a top-level building that appears over a fixed 0.3 s.
#include "framework/base/buildings/ShopBase.h"

namespace Velmor::Engines::Dravik::Main {

class Shop : public Base::ShopBase {
  REFLECT(Shop, ShopBase)
 public:
  static constexpr float kAppearDuration = 0.3f;

  void Animate() override;
};

}  // namespace Velmor::Engines::Dravik::Main
