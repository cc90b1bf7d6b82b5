/*
 * Adds a one-time unlock request to the base constructor, plus two variants of Build. Init records
 * in isVisible whether the dependencies pass, and checkDependencies compares against it, so Init
 * has to come first; the stored focused flag keeps the request from repeating.
 */
#include "framework/main/buildings/Constructor.h"

#include "core/UnlockRequests.h"
#include "framework/base/buildings/IIndexedMachine.h"
#include "platform/log/Log.h"

namespace Velmor::Engines::Dravik::Main {

void Constructor::Init(Base::BuildingBase* _owner) {
  ConstructorBase::Init(_owner);
  isVisible = DependenciesPass();
}

bool Constructor::checkDependencies() {
  bool result = DependenciesPass();
  if (focusWhenUnlocked && result != isVisible && !isCameraFocused()) {
    setIsCameraFocused(true);
    UnlockRequests::Request(gameObject());
  }
  return result;
}

const StoredKey Constructor::kFocusedKey{"Constructor", "building key_object", "", "_focused"};

// The owner's key keeps equally named constructors in different buildings apart: key "B" and
// object "Gate" give "B_Gate", without an owner just "Gate".
std::string Constructor::focusedBase() const {
  if (Base::BuildingBase* b = ownerBuilding.get()) return b->storageKey() + "_" + gameObject()->name;
  return gameObject()->name;
}

std::string Constructor::focusedKey() const { return _focused.key(); }

bool Constructor::isCameraFocused() const { return _focused.get() != 0; }

void Constructor::setIsCameraFocused(bool v) { _focused.set(v ? 1 : 0); }

void IndexedConstructor::Build(bool _animate) {
  ConstructorBase::Build(_animate);
  // Searched after the base Build, so a machine that appears below during it is found too.
  if (auto* machine = GetComponentInChildren<Base::IIndexedMachine>(true)) {
    machine->SetMachineIndex(machineIndex);
    return;
  }
  Log::Warning("[BUILD] {0}: no output machine below to number", gameObject()->path());
}

// Activators run only when built live: an UpgradeActivator among them calls Upgrade(), which must
// not happen again for a level already stored.
void UpgradeConstructor::Build(bool _animate) {
  BuildConstruction(_animate);
  if (_animate) RunActivators(_animate);
}

}  // namespace Velmor::Engines::Dravik::Main

using Velmor::Engines::Dravik::Main::Constructor;
using Velmor::Engines::Dravik::Main::IndexedConstructor;
using Velmor::Engines::Dravik::Main::UpgradeConstructor;
REGISTER_TYPE(Constructor) {
  t.Field("focusWhenUnlocked", &Constructor::focusWhenUnlocked);
  t.Field("isVisible", &Constructor::isVisible);
}
REGISTER_TYPE(IndexedConstructor) { t.Field("machineIndex", &IndexedConstructor::machineIndex); }
REGISTER_TYPE(UpgradeConstructor) {}
