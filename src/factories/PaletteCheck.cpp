/*
 * Unlocks the driller garage on its object once a stored flag is set. Awake loads the flag into
 * the static isCompleted and either unlocks at once or starts a routine that polls it every second
 * until Complete() sets it.
 */
#include "factories/PaletteCheck.h"

#include "core/UnlockRequests.h"
#include "oil/DrillerGarage.h"
#include "platform/log/Log.h"
#include "platform/store/KeyValueStore.h"

void PaletteCheck::Complete() {
  isCompleted = true;
  Store::Get().SetInt(kKey, 1);
}

void PaletteCheck::Awake() {
  isCompleted = Store::Get().GetInt(kKey, 0) == 1;
  if (isCompleted) {
    UnlockGarage();
    return;
  }
  StartCoroutine(Check());
}

Routine PaletteCheck::Check() {
  for (;;) {
    co_await WaitForSeconds(1);
    if (!isCompleted) continue;
    UnlockGarage();
    DrillerGarage* garage = GetComponent<DrillerGarage>();
    // Only the run in which the gate opens sends these requests; later starts unlock the garage
    // without them.
    if (GameObject* pad = garage ? garage->unlockGameobject.get() : nullptr) UnlockRequests::Request(pad);
    if (Scene* s = gameObject()->scene())
      if (GameObject* look = s->FindIncludingInactive("PetrolLookPoint")) UnlockRequests::Request(look);
    co_return;
  }
}

void PaletteCheck::UnlockGarage() {
  if (DrillerGarage* garage = GetComponent<DrillerGarage>())
    garage->Unlock();
  else
    Log::Warning("[FACTORIES] {0}: the pallet gate has no driller garage to unlock", gameObject()->path());
}

REGISTER_TYPE(PaletteCheck) {}
