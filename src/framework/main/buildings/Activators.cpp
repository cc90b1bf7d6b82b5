/*
 * Carries out what follows from a construction: switching objects on or off, reporting it and
 * raising an upgrade. The two object activators set their lists again on each call, so replaying a
 * completion at load gives the same scene. The report and the upgrade add to a count or a level,
 * so a replay must not reach their effect; EventActivator checks `_animate` itself, while
 * UpgradeActivator relies on its caller.
 */
#include "framework/main/buildings/Activators.h"

#include "core/GameManager.h"
#include "core/GameServices.h"
#include "framework/base/upgrades/IUpgradable.h"
#include "framework/main/buildings/Constructor.h"
#include "platform/log/Log.h"

namespace Velmor::Engines::Dravik::Main {

namespace {
// Empty or destroyed entries are skipped.
void SetAllActive(const std::vector<Ref<GameObject>>& list, bool active) {
  for (auto& o : list)
    if (GameObject* g = o.get()) g->SetActive(active);
}
}  // namespace

void GameObjectActivator::Activate(bool _state, bool) { SetAllActive(objects, _state); }
void GameObjectActivator::Prepare(bool _state) { SetAllActive(objects, _state); }

// Showing comes before hiding, so an object in both lists ends up hidden once built and shown
// after Prepare.
void GameObjectActivationController::Activate(bool, bool) {
  SetAllActive(activateObjects, true);
  SetAllActive(deactivateObjects, false);
}
void GameObjectActivationController::Prepare(bool) {
  SetAllActive(activateObjects, false);
  SetAllActive(deactivateObjects, true);
}

void EventActivator::Activate(bool, bool _animate) {
  if (!_animate) return;  // a completion replayed at load is not a new construction
  std::string key;
  if (Constructor* c = GetComponent<Constructor>(); c && c->ownerBuilding)
    key = c->ownerBuilding->storageKey();
  else
    Log::Warning("[BUILD] {0}: the construction report has no initialised constructor", gameObject()->path());
  // A missing constructor costs only the building key; the counter, the analytics event and the
  // interstitial still follow.
  const std::string& name = gameObject()->name;
  Log::Info("[VELMOR][ANALYTICS] Construction built: {0}_{1} Animate: {2}", key, name, ToText(_animate));
  // The total includes this construction: with 4 stored, 5 is saved and sent. An owner key "shop"
  // and an object "Oven" are reported as "shop_Oven".
  int total = GameManager::TotalConstructionsBought() + 1;
  GameManager::setTotalConstructionsBought(total);
  GameServices::analytics().LogEvent("Construction", {{"building", key + "_" + name}, {"total_constructions", total}});
  GameServices::ads().showInterstitial(InterstitialPlacement::Construction, nullptr);
}
void EventActivator::Prepare(bool) {}

// Both arguments are ignored and each call upgrades once more. UpgradeConstructor therefore runs
// its activators only for a live build.
void UpgradeActivator::Activate(bool, bool) {
  if (auto* u = GetComponentInParent<Base::IUpgradable>(true))
    u->Upgrade();
  else
    Log::Warning("[BUILD] {0}: nothing upgradable on or above the upgrade activator", gameObject()->path());
}
void UpgradeActivator::Prepare(bool) {}

}  // namespace Velmor::Engines::Dravik::Main

using Velmor::Engines::Dravik::Main::EventActivator;
using Velmor::Engines::Dravik::Main::GameObjectActivationController;
using Velmor::Engines::Dravik::Main::GameObjectActivator;
using Velmor::Engines::Dravik::Main::UpgradeActivator;
REGISTER_TYPE(GameObjectActivator) { t.Field("objects", &GameObjectActivator::objects); }
REGISTER_TYPE(GameObjectActivationController) {
  t.Field("activateObjects", &GameObjectActivationController::activateObjects);
  t.Field("deactivateObjects", &GameObjectActivationController::deactivateObjects);
}
REGISTER_TYPE(EventActivator) {}
REGISTER_TYPE(UpgradeActivator) {}
