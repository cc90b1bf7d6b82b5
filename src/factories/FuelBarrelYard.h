#pragma once
// Where the forklift puts down fuel barrels until the fuel station stands: the station's "GasDropZone" with a
// plain container of its own, which takes barrels while it has room. The station replaces it in the level.
#include "factories/ForkliftHolder.h"

class FuelBarrelYard : public Behaviour, public IGasBarrelTaker {
  REFLECT(FuelBarrelYard, Behaviour)
 public:
  // The barrels put down here (the container on this object when not set).
  Ref<Velmor::Engines::Dravik::Main::ProductContainer> yard;

  void Awake() override;
  bool HasSpace() override;
  bool CanTakeBarrel() override { return HasSpace(); }
  void GiveBarrel(Velmor::Engines::Dravik::Base::ProductItem* barrel) override;
};
