/*
 * Unlocks the driller garage once the stored flag is set. Complete is static and has no object at
 * hand, so it only sets isCompleted and the store, and the routine started in Awake notices the
 * change within about a second. That first time the garage pad and a look point are also
 * requested; on later starts Awake just unlocks.
 */
#include "factories/PaletteCheck.h"

#include "core/UnlockRequests.h"
#include "oil/DrillerGarage.h"
#include "platform/log/Log.h"

const StoredKey PaletteCheck::kForm{"PaletteCheck", "", kKey, ""};

namespace {
// Set from a static call (the first pallet carried): a value of the game as a whole.
StoredInt& Carried() {
  static StoredInt carried{PaletteCheck::kForm, Stored::Global(), 0, Stored::Flag()};
  return carried;
}
}  // namespace

void PaletteCheck::Complete() {
  isCompleted = true;
  Carried().set(1);
}

void PaletteCheck::Awake() {
  // The static flag outlives a scene, so it is read afresh.
  isCompleted = Carried().get() == 1;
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
