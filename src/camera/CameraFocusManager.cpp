#include "camera/CameraFocusManager.h"

#include <algorithm>
#include <cmath>

#include "camera/ShotCopy.h"
#include "core/GameSounds.h"
#include "framework/base/buildings/StorableBehaviour.h"
#include "platform/scene/StaticState.h"
#include "platform/camera/CameraRig.h"
#include "platform/log/Log.h"

void CameraFocusManager::Awake() {
  Instance = this;
  UnlockRequests::Serve(&CameraFocusManager::AddUnlockedArea, &CameraFocusManager::SetWaitDuration);
}

void CameraFocusManager::SetWaitDuration(float seconds) {
  if (CameraFocusManager* m = Instance.get(); m && std::isfinite(seconds)) m->waitDuration = std::max(0.0f, seconds);
}

void CameraFocusManager::OnDestroy() {
  // Done before the Instance check, so a manager that has been replaced still removes its own
  // camera.
  if (VirtualCamera* cam = vcamNew.get()) Destroy(cam->gameObject());
  if (Instance.get() != this) return;
  // A flight cut short must not leave the player without control.
  if (!history.empty()) UnlockRequests::FlightFinished();
  Instance = nullptr;
  if (UnlockRequests::server() == &CameraFocusManager::AddUnlockedArea) UnlockRequests::Serve(nullptr);
}

void CameraFocusManager::AddUnlockedArea(GameObject* area) {
  if (CameraFocusManager* m = Instance.get()) m->AddUnlockedAreaClass(area);
}

void CameraFocusManager::AddUnlockedAreaClass(GameObject* area) {
  if (!area) return;
  // The constructor stores itself too, but the place to show is its build zone below it. The request comes
  // while the constructor is still hidden (it is about to show), so children hidden with it count; not those
  // switched off below it (the tank's upgrade zones before its first hose), which the view would show empty.
  using Velmor::Engines::Dravik::Base::StorableBehaviour;
  auto shownWith = [area](GameObject* g) {
    for (; g && g != area; g = g->parent())
      if (!g->activeSelf()) return false;
    return g == area;
  };
  GameObject* target = area;
  for (StorableBehaviour* s : area->GetComponentsInChildren<StorableBehaviour>(true))
    if (s->gameObject() != area && shownWith(s->gameObject())) {
      target = s->gameObject();
      break;
    }
  history.emplace_back(target);
  if (history.size() == 1) StartTransition();
}

void CameraFocusManager::StartTransition() {
  StopAllCoroutines();
  // A target destroyed while it waited has nothing left to show.
  while (!history.empty() && !history.front()) history.erase(history.begin());
  if (history.empty()) return;
  GameObject* target = history.front().get();
  if (CameraBrain* brain = CameraRig::Brain()) brain->defaultBlend = blendDefinition;
  vcamNew = ShotCopy::Copy(ShotCopy::Live(kPriority), "vcam_" + target->name, rotateX, rotateY, distance);
  if (VirtualCamera* cam = vcamNew.get()) {
    cam->follow = target->transform();
    cam->lookAt = target->transform();
    cam->setPriority(kPriority);
  }
  Log::Info("[CAMERA] focus on {0}", target->path());
  GameSounds::Play("whoosh");
  StartCoroutine(Transition());
}

Routine CameraFocusManager::Transition() {
  UnlockRequests::FlightStarted();
  // With a 1 s blend and a waitDuration of 2, the flight is reported finished after 3 s, just as
  // the view starts back.
  co_await WaitForSeconds(blendDefinition.BlendTime());
  if (waitDuration > 0) co_await WaitForSeconds(waitDuration);
  UnlockRequests::FlightFinished();
  RemoveCam();
}

void CameraFocusManager::RemoveCam() {
  if (CameraBrain* brain = CameraRig::Brain()) brain->defaultBlend = blendDefinition;
  if (!history.empty()) history.erase(history.begin());
  if (VirtualCamera* cam = vcamNew.get()) {
    cam->setPriority(0);
    // The camera outlives its priority by two blend times, 2 s for a 1 s blend, so the view can
    // still blend away from it.
    Destroy(cam->gameObject(), 2 * blendDefinition.BlendTime());
  }
  vcamNew = nullptr;
  if (!history.empty()) StartTransition();
}

REGISTER_TYPE(CameraFocusManager) {
  t.Field("rotateX", &CameraFocusManager::rotateX);
  t.Field("rotateY", &CameraFocusManager::rotateY);
  t.Field("distance", &CameraFocusManager::distance);
  t.Field("waitDuration", &CameraFocusManager::waitDuration);
  t.Field("blendDefinition", &CameraFocusManager::blendDefinition);
  t.Field("vcamNew", &CameraFocusManager::vcamNew);
}

REGISTER_STATIC(CameraFocusManager, StaticLifetime::SceneLoad, [] { CameraFocusManager::Instance = nullptr; });
