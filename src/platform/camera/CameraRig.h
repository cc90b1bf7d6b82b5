#pragma once
// Short ways to the main camera's rig for game code: its brain, the shot it shows, and its world yaw
// (the angle the player's controls turn the joystick by).
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"

class CameraRig {
 public:
  static Camera* MainCamera() { return Camera::main(); }
  // The brain on the main camera, or null.
  static CameraBrain* Brain();
  // The brain's live virtual camera, or null.
  static VirtualCamera* ActiveVirtualCamera();
  // The main camera's Euler y in degrees [0, 360); 0 without a main camera.
  static float MainYaw();
};
