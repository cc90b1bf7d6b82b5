#pragma once
// The forklift's forks: a trigger volume and the container of the pallets on them. Entering a tagged trigger
// starts one routine for it (they may overlap): "Pallette" loads from a pallet stack; every other kind of zone
// is a row of the unload table (kUnloadZones in the .cpp): the barrels of the row's kinds go, pallet by pallet
// from the last, to the zone's receiver (the IProductTaker on the zone's object or above it).
#include "core/StoredValue.h"
#include "framework/base/products/ProductDefinitionBase.h"
#include "framework/base/transfer/IProductTaker.h"
#include "framework/main/products/ProductContainer.h"
#include "platform/routine/Routine.h"
#include "platform/tween/Ease.h"

class Pallette;

class ForkliftHolder : public Behaviour {
  REFLECT(ForkliftHolder, Behaviour)
 public:
  static constexpr const char* kCarriedKey = "carriedpallette";
  static const StoredKey kCarriedForm;

  Ref<Velmor::Engines::Dravik::Main::ProductContainer> forkliftPalletteContainer;
  Velmor::Engines::Dravik::Main::ProductDefinition* gasProductDefinition = nullptr;
  Velmor::Engines::Dravik::Main::ProductDefinition* greenProductDefinition = nullptr;
  Velmor::Engines::Dravik::Main::ProductDefinition* redProductDefinition = nullptr;
  Velmor::Engines::Dravik::Main::ProductDefinition* blueProductDefinition = nullptr;
  Velmor::Engines::Dravik::Main::ProductDefinition* carTireDefinition = nullptr;
  // The forks are inside a "DropZone".
  bool _dropZoneInteracting = false;

  // One kind of zone the forks unload at: its tag, what goes there and at what pace. Times in seconds.
  struct UnloadZone {
    const char* tag = nullptr;
    // The holder's definitions of the kinds unloaded here (null entries unused).
    Velmor::Engines::Dravik::Main::ProductDefinition* ForkliftHolder::*kinds[3] = {};
    // When the receiver is asked for room: not at all, before the first pallet, or before every pallet; in
    // the last two cases also before every barrel (HasRoomFor).
    enum class Room { NotAsked, AskedAtStart, AskedPerPallette } room = Room::NotAsked;
    bool showsAd = true;           // an interstitial at ResourceGive when pallets are on the forks
    bool putsPallettesDown = false;  // "DropZone": each pallet counted, leaving stops before the next one
    float perBarrel = 0.1f;        // wait before each barrel
    float shrink = 0.1f;           // an emptied pallet shrinks away over this
    Ease shrinkEase = Ease::InBack;
    float afterPallette = 0.1f;    // wait after each pallet (0: the next follows at once)
  };
  // The row for the zone's tag, or null.
  static const UnloadZone* UnloadZoneOf(const GameObject& zone);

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
  // The one unload loop, for every row of the table; `kind` points into the table.
  Routine UnloadRoutine(Ref<GameObject> zone, const UnloadZone* kind);
  bool Unloads(const UnloadZone& kind, const Velmor::Engines::Dravik::Base::ProductDefinitionBase* definition) const;
  Pallette* CarriedPallette(int index);
  // Takes a barrel still on the pallet off it and hands it to the receiver (a light tap when it goes).
  void HandOver(Pallette* pallette, Velmor::Engines::Dravik::Base::ProductItem* barrel,
                Velmor::Engines::Dravik::Base::IProductTaker& taker);
  // An empty pallet shrinks away over `seconds`, then leaves the forks and is destroyed.
  void RemoveIfEmpty(Pallette* pallette, float seconds, Ease ease);
};
