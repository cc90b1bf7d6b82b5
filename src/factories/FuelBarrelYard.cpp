/*
 * Passes barrels on to a product container, by default the one on its own object; without one it
 * reports no space.
 */
#include "factories/FuelBarrelYard.h"

void FuelBarrelYard::Awake() {
  if (!yard) yard = GetComponent<Velmor::Engines::Dravik::Main::ProductContainer>();
}

bool FuelBarrelYard::HasSpace() { return yard && yard->Available(); }

void FuelBarrelYard::GiveBarrel(Velmor::Engines::Dravik::Base::ProductItem* barrel) {
  if (yard && barrel) yard->Pull(barrel, gameObject());
}

REGISTER_TYPE(FuelBarrelYard) { t.Field("yard", &FuelBarrelYard::yard); }
