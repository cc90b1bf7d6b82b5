/*
 * Start takes the main camera, or keeps the cam field if there is none; LateUpdate turns the
 * object along that camera's view and does nothing while cam is empty.
 */
#include "camera/Billboard.h"

#include "platform/camera/Camera.h"

void Billboard::Start() {
  if (Camera* c = Camera::main()) cam = c->transform();
}

void Billboard::LateUpdate() {
  Transform* c = cam.get();
  if (!c) return;
  Transform* t = transform();
  t->LookAt(t->position() + c->forward(), c->up());
}

REGISTER_TYPE(Billboard) { t.Field("cam", &Billboard::cam); }
