#pragma once
// The oil game's shop: the root building of the level. Prospection finds the oil field through it.
#include "framework/main/buildings/Shop.h"

class PetrolHolesArea;

class OilShop : public Velmor::Engines::Dravik::Main::Shop {
  REFLECT(OilShop, Shop)
 public:
  // The play area's outline, shown while a driller is driven.
  Ref<GameObject> boundaries;
  // The oil field that prospection fills.
  Ref<PetrolHolesArea> petrolholesArea;
};
