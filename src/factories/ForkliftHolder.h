#pragma once
// The forklift's forks: a trigger volume and the container of the pallets on them. Entering a tagged trigger
// starts one routine for it (they may overlap): "Pallette" loads from a pallet stack, "GasDropZone" unloads
// fuel barrels into the fuel station (the GasStation above the zone, else the level's), "TireFactory" its barrel kind into the tire factory, "DropZonePlastic"
// tires into the plastic drop zone and "DropZone" coloured barrels into the zone's container.
#include "framework/base/products/ProductDefinitionBase.h"
#include "framework/main/products/ProductContainer.h"
#include "platform/routine/Routine.h"
#include "platform/tween/Ease.h"

class Pallette;

// The tire factory as the forks see it ("TireFactory"): it sits on the zone's object.
class ITireBarrelTaker {
 public:
  virtual ~ITireBarrelTaker() = default;
  virtual void toggleInteraction(bool open) = 0;
  // maxVolume >= current volume + oil of one barrel.
  virtual bool HasRoomForBarrel() = 0;
  virtual void GiveBarrel(Velmor::Engines::Dravik::Base::ProductItem* barrel) = 0;
};

class ForkliftHolder : public Behaviour {
  REFLECT(ForkliftHolder, Behaviour)
 public:
  static constexpr const char* kCarriedKey = "carriedpallette";

  Ref<Velmor::Engines::Dravik::Main::ProductContainer> forkliftPalletteContainer;
  Velmor::Engines::Dravik::Main::ProductDefinition* gasProductDefinition = nullptr;
  Velmor::Engines::Dravik::Main::ProductDefinition* greenProductDefinition = nullptr;
  Velmor::Engines::Dravik::Main::ProductDefinition* redProductDefinition = nullptr;
  Velmor::Engines::Dravik::Main::ProductDefinition* blueProductDefinition = nullptr;
  Velmor::Engines::Dravik::Main::ProductDefinition* carTireDefinition = nullptr;
  // The forks are inside a "DropZone".
  bool _dropZoneInteracting = false;

  // Pallets whose unloading started at a drop zone, ever; stored under "carriedpallette".
  static int _carriedPallette();
  static void set_carriedPallette(int v);

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  // The barrel container of the first carried pallet with room, else of the last carried pallet; null when
  // the forks are empty.
  Velmor::Engines::Dravik::Main::ProductContainer* GetFirstAvailablePallette();

 private:
  Routine PalletteRoutine(Ref<GameObject> zone);
  Routine GasDropZoneRoutine(Ref<GameObject> zone);
  Routine TireFactoryRoutine(Ref<GameObject> zone);
  Routine DropZonePlasticRoutine(Ref<GameObject> zone);
  Routine DropZoneRoutine(Ref<GameObject> zone);
  Pallette* CarriedPallette(int index);
  // Moves a barrel still on the pallet into the drop zone's container (a light tap when it goes).
  void HandOver(Pallette* pallette, Velmor::Engines::Dravik::Base::ProductItem* barrel,
                Velmor::Engines::Dravik::Main::ProductContainer* drop);
  // An empty pallet shrinks away over `seconds`, then leaves the forks and is destroyed.
  void RemoveIfEmpty(Pallette* pallette, float seconds, Ease ease);
};
