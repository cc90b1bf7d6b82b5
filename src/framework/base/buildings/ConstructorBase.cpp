/*
 * Gates a buildable spot behind its conditions and carries out the build. Init must come first,
 * because Refresh and Build work from the lists and the owner it sets. Build marks the spot built,
 * creates the nested building if there is a template, then runs the activators, so these already
 * find the new building in place.
 */
#include "framework/base/buildings/ConstructorBase.h"

#include "core/GameSounds.h"
#include "core/SceneUtility.h"
#include "platform/log/Log.h"

namespace Velmor::Engines::Dravik::Base {

void ConstructorBase::Init(BuildingBase* _owner) {
  ownerBuilding = _owner;
  // Both lists are emptied before they are filled, so a repeated Init replaces the entries instead
  // of doubling them.
  dependencies.clear();
  for (DependencyBase* d : GetComponents<DependencyBase>()) dependencies.emplace_back(d);
  activators.clear();
  for (ActivatorBase* a : GetComponents<ActivatorBase>()) activators.emplace_back(a);
  for (auto& a : activators)
    if (a) a->Prepare(false);
}

void ConstructorBase::Refresh() { gameObject()->SetActive(checkDependencies()); }

bool ConstructorBase::checkDependencies() { return DependenciesPass(); }

bool ConstructorBase::DependenciesPass() const {
  // An empty handle does not block: with one dead entry and two that pass, the result is true.
  for (auto& d : dependencies)
    if (DependencyBase* dep = d.get(); dep && !dep->Check()) return false;
  return true;
}

void ConstructorBase::Build(bool _animate) {
  // Built now, in front of the player (not restored from the save).
  if (_animate) GameSounds::Play("fanfare");
  BuildConstruction(_animate);
  RunActivators(_animate);
}

void ConstructorBase::BuildConstruction(bool _animate) {
  // Set before the template check, so a spot without a nested building also counts as built.
  mIsBuilt = true;
  if (constructionPrefab.empty()) return;
  GameObject* made = VelmorInstantiate(constructionPrefab, transform());
  if (!made) return;  // Instantiate has said why
  BuildingBase* building = made->GetComponent<BuildingBase>();
  if (!building) {
    Log::Warning("[BUILD] {0}: the construction template has no building on its root", gameObject()->path());
    return;
  }
  building->Init(ownerBuilding.get(), gameObject()->name, _animate);
}

void ConstructorBase::RunActivators(bool _animate) {
  // Activators may switch objects; hold handles, not pointers, while they run.
  std::vector<Ref<ActivatorBase>> list = activators;
  for (auto& a : list)
    if (ActivatorBase* act = a.get()) act->Activate(true, _animate);
}

}  // namespace Velmor::Engines::Dravik::Base

using Velmor::Engines::Dravik::Base::ConstructorBase;
REGISTER_TYPE(ConstructorBase) {
  t.Field("constructionPrefab", &ConstructorBase::constructionPrefab);
  t.Field("available", &ConstructorBase::available);
}
