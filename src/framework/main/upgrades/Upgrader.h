#pragma once
// A shop's list of stat upgrades (the popup that sells them reads it). At start every item composes its key
// from the shop and re-applies its stored level.
#include <vector>

#include "framework/main/buildings/Shop.h"
#include "framework/main/upgrades/UpgradeItem.h"

namespace Velmor::Engines::Dravik::Main {

class Upgrader : public Behaviour {
  REFLECT(Upgrader, Behaviour)
 public:
  std::vector<UpgradeItem> upgrades;
  // The nearest Shop above, set at start.
  Ref<Shop> ownerShop;

  void Start() override;
};

}  // namespace Velmor::Engines::Dravik::Main
