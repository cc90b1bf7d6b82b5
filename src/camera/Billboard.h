#pragma once
// Keeps a sign parallel to the view: it faces the way the camera looks (not toward the camera's position), so
// every sign on screen reads square-on whatever the camera does.
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

class Billboard : public Behaviour {
  REFLECT(Billboard, Behaviour)
 public:
  Ref<Transform> cam;

  void Start() override;
  void LateUpdate() override;
};
