#pragma once
// The oil game's shop: the root building of the level. Prospection finds the oil field through it.
#include "framework/main/buildings/Shop.h"

class PetrolHolesArea;

class OilShop : public Velmor::Engines::Dravik::Main::Shop {
  REFLECT(OilShop, Shop)
 public:
  // The play area's outline (scene data; no code reads it).
  Ref<GameObject> boundaries;
  // Wired in the scene once the oil field's class is registered (it comes with the petrol holes).
  Ref<PetrolHolesArea> petrolholesArea;
};
