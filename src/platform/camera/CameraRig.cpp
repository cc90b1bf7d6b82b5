/*
 * Looks up the main camera anew on each call, falling back to null or 0 when there is none.
 */
#include "platform/camera/CameraRig.h"

CameraBrain* CameraRig::Brain() {
  Camera* c = Camera::main();
  return c ? c->GetComponent<CameraBrain>() : nullptr;
}

VirtualCamera* CameraRig::ActiveVirtualCamera() {
  CameraBrain* b = Brain();
  return b ? b->ActiveVirtualCamera() : nullptr;
}

float CameraRig::MainYaw() {
  Camera* c = Camera::main();
  return c ? c->transform()->eulerAngles().y : 0.0f;
}
