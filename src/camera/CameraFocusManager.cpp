#include "camera/CameraFocusManager.h"

#include "core/UnlockRequests.h"
#include "framework/base/buildings/StorableBehaviour.h"

void CameraFocusManager::Awake() {
  Instance = this;
  UnlockRequests::Serve(&CameraFocusManager::AddUnlockedArea);
}

void CameraFocusManager::OnDestroy() {
  if (Instance.get() != this) return;
  Instance = nullptr;
  if (UnlockRequests::server() == &CameraFocusManager::AddUnlockedArea) UnlockRequests::Serve(nullptr);
}

void CameraFocusManager::AddUnlockedArea(GameObject* area) {
  if (CameraFocusManager* m = Instance.get()) m->AddUnlockedAreaClass(area);
}

void CameraFocusManager::AddUnlockedAreaClass(GameObject* area) {
  if (!area) return;
  GameObject* target = area;
  if (auto* s = area->GetComponentInChildren<Velmor::Engines::Dravik::Base::StorableBehaviour>(false)) target = s->gameObject();
  history.emplace_back(target);
}

REGISTER_TYPE(CameraFocusManager) {}
