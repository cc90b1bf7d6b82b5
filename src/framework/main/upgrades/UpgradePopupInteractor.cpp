/*
 * Opens the upgrades popup when a "Player" collider enters the pad and hides it when one leaves.
 * Start launches the search for the upgrader, and both handlers do nothing until it has been
 * found.
 */
#include "framework/main/upgrades/UpgradePopupInteractor.h"

#include "framework/main/upgrades/UpgradesPopup.h"
#include "platform/log/Log.h"
#include "platform/physics/Colliders.h"

namespace Velmor::Engines::Dravik::Main {

void UpgradePopupInteractor::Start() { StartCoroutine(FindUpgraderCR()); }

Routine UpgradePopupInteractor::FindUpgraderCR() {
  co_await WaitForEndOfFrame();
  upgrader = GetComponentInParent<Upgrader>(true);
  if (!upgrader) Log::Warning("[UPGRADE] {0}: no upgrader above the pad; it opens nothing", gameObject()->path());
}

void UpgradePopupInteractor::OnTriggerEnter(Collider& other) {
  if (disable || !upgrader || !canOpen || !other.CompareTag("Player")) return;
  // Cleared before Show, which may return without opening while an earlier popup is still closing.
  // Such a visit counts too: the player must step off before the next try.
  canOpen = false;
  UpgradesPopup::Show(upgrader.get(), resourcePath);
}

void UpgradePopupInteractor::OnTriggerExit(Collider& other) {
  if (disable || !upgrader || !other.CompareTag("Player")) return;
  // Does nothing when no popup is open.
  UpgradesPopup::hide();
  canOpen = true;
}

}  // namespace Velmor::Engines::Dravik::Main

using Velmor::Engines::Dravik::Main::UpgradePopupInteractor;
REGISTER_TYPE(UpgradePopupInteractor) {
  t.Field("resourcePath", &UpgradePopupInteractor::resourcePath);
  t.Field("disable", &UpgradePopupInteractor::disable);
}
