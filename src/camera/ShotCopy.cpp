/*
 * Picks the live virtual camera that ranks highest under a limit and clones it into a new shot.
 * Callers pass the result of Live to Copy, and both return null when there is nothing to work
 * with.
 */
#include "camera/ShotCopy.h"

#include "platform/scene/Instantiate.h"

namespace ShotCopy {

VirtualCamera* Live(int below) {
  Scene* scene = Scene::current();
  if (!scene) return nullptr;
  VirtualCamera* best = nullptr;
  for (VirtualCamera* c : VirtualCamera::AllLive(scene)) {
    if (c->priority >= below) continue;
    // On equal priority the camera activated later wins.
    if (!best || c->priority > best->priority ||
        (c->priority == best->priority && c->activationOrder() > best->activationOrder()))
      best = c;
  }
  return best;
}

VirtualCamera* Copy(VirtualCamera* model, const std::string& name, float rotateX, float rotateY, float distance) {
  if (!model) return nullptr;
  // Sharing the model's parent keeps the local rotation set below in the same frame of reference.
  GameObject* go = Instantiate(model->gameObject(), model->transform()->parent());
  if (!go) return nullptr;
  go->name = name;
  auto* cam = go->GetComponent<VirtualCamera>();
  if (!cam) return nullptr;
  if (cam->hasFramingBody()) cam->cameraDistance = distance;
  go->transform()->setLocalRotation(Quat::Euler(rotateX, rotateY, 0));
  return cam;
}

}  // namespace ShotCopy
