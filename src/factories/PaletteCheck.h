#pragma once
// The one-time gate on the driller garage: the garage unlocks once the second pallet ever has been unloaded
// at a drop zone, and from then on at every start.
#include "core/StoredValue.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Scene.h"

class PaletteCheck : public Behaviour {
  REFLECT(PaletteCheck, Behaviour)
 public:
  static constexpr const char* kKey = "IsPaletteCarried";
  static const StoredKey kForm;
  static inline bool isCompleted = false;

  // Sets isCompleted and stores 1 under "IsPaletteCarried".
  static void Complete();

  void Awake() override;

 private:
  Routine Check();
  // DrillerGarage.Unlock() on this object; without a garage it logs and does nothing.
  void UnlockGarage();
};
