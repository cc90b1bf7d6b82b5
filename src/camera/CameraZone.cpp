/*
 * Turns the player's steps in and out of trigger volumes into a stack of virtual cameras.
 * OnTriggerEnter adds the zone to the shared `history`, gives its copied camera a priority from
 * the list's new length and starts StartCR; OnTriggerExit starts RemoveFromHistory, which undoes
 * both after a wait. Each handler first stops the zone's running coroutines, so coming back
 * cancels a pending pop.
 */
#include "camera/CameraZone.h"

#include <algorithm>

#include "camera/ShotCopy.h"
#include "platform/camera/CameraRig.h"
#include "platform/log/Log.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/StaticState.h"

namespace {
// A zone never copies a focus flight's shot: that one follows the area, not the player.
constexpr int kFocusPriority = 1000;

// Empty references go too, so Forget(nullptr) purges just those.
void Forget(const CameraZone* zone) {
  auto& h = CameraZone::history;
  h.erase(std::remove_if(h.begin(), h.end(), [zone](const Ref<CameraZone>& r) { return !r || r.get() == zone; }),
          h.end());
}
}  // namespace

bool CameraZone::InHistory(const CameraZone* zone) {
  for (auto& r : history)
    if (r.get() == zone) return true;
  return false;
}

void CameraZone::Awake() {
  // Zones of an earlier scene are gone; their entries would only shift the numbering.
  Forget(nullptr);
}

void CameraZone::Fire(const std::vector<ButtonBinding>& list) {
  // The loop runs over a copy, so a binding that changes the zone's own list cannot invalidate it.
  std::vector<ButtonBinding> copy = list;
  std::string owner = gameObject()->path();
  for (auto& b : copy) InvokeBinding(b, owner);
}

void CameraZone::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  StopAllCoroutines();
  // True while the exit wait is still running: RemoveFromHistory leaves the entry and the camera
  // in place until RemoveCam.
  if (InHistory(this) && vcamNew) {
    // Back before the pop took effect: the same camera, moved to the top.
    Forget(this);
    Log::Info("[CAMERA] zone {0}: camera {1} kept", gameObject()->path(), vcamNew->gameObject()->name);
  } else {
    Forget(this);
    VirtualCamera* model = ShotCopy::Live(kFocusPriority);
    if (!model) {
      Log::Warning("[CAMERA] zone {0}: no live camera to copy", gameObject()->path());
      return;
    }
    if (CameraBrain* brain = CameraRig::Brain()) brain->defaultBlend = blendDefinition;
    vcamNew = ShotCopy::Copy(model, "vcam_" + std::to_string(history.size()), rotateX, rotateY, distance);
    if (!vcamNew) return;
    Log::Info("[CAMERA] zone {0}: new camera {1}", gameObject()->path(), vcamNew->gameObject()->name);
  }
  history.emplace_back(this);
  // The size already counts this zone: the first gets 1 + 10 = 11, a second one inside it 12.
  vcamNew->setPriority(static_cast<int>(history.size()) + kBasePriority);
  StartCoroutine(StartCR());
}

void CameraZone::OnTriggerExit(Collider& other) {
  if (!other.CompareTag("Player")) return;
  StopAllCoroutines();
  Log::Info("[CAMERA] zone {0}: left", gameObject()->path());
  StartCoroutine(RemoveFromHistory());
}

Routine CameraZone::StartCR() {
  Fire(OnEnterStart);
  co_await WaitForSeconds(blendDefinition.BlendTime());
  Fire(OnEnterEnd);
}

Routine CameraZone::RemoveFromHistory() {
  Fire(OnExitStart);
  if (waitDuration > 0) co_await WaitForSeconds(waitDuration);
  RemoveCam();
  co_await WaitForSeconds(blendDefinition.BlendTime());
  Fire(OnExitEnd);
}

void CameraZone::RemoveCam() {
  if (CameraBrain* brain = CameraRig::Brain()) brain->defaultBlend = blendDefinition;
  Forget(this);
  if (VirtualCamera* cam = vcamNew.get()) {
    Log::Info("[CAMERA] zone {0}: camera {1} popped", gameObject()->path(), cam->gameObject()->name);
    // Priority 0 gives up the view at once, while the object lives on for twice the blend time:
    // with a 1 s blend it goes after 2 s, so the blend never loses its source.
    cam->setPriority(0);
    Destroy(cam->gameObject(), 2 * blendDefinition.BlendTime());
  }
  vcamNew = nullptr;
}

// The camera is an object of its own beside its model, not below the zone, so it must be destroyed
// separately.
void CameraZone::OnDestroy() {
  Forget(this);
  if (VirtualCamera* cam = vcamNew.get()) Destroy(cam->gameObject());
}

REGISTER_TYPE(CameraZone) {
  t.Field("rotateX", &CameraZone::rotateX);
  t.Field("rotateY", &CameraZone::rotateY);
  t.Field("distance", &CameraZone::distance);
  t.Field("waitDuration", &CameraZone::waitDuration);
  t.Field("blendDefinition", &CameraZone::blendDefinition);
  t.Field("OnEnterStart", &CameraZone::OnEnterStart);
  t.Field("OnEnterEnd", &CameraZone::OnEnterEnd);
  t.Field("OnExitStart", &CameraZone::OnExitStart);
  t.Field("OnExitEnd", &CameraZone::OnExitEnd);
  t.Field("vcamNew", &CameraZone::vcamNew);
}

// The zones the player stands in are the level's.
REGISTER_STATIC(CameraZone, StaticLifetime::SceneLoad, &CameraZone::Reset);
