#pragma once
// The guidance arrow at the player's feet: points along the ground to a target and turns from red (at the
// distance it started from, or farther) through yellow to green (at the target).
#include "platform/mesh/Renderer.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

class Arrow : public Behaviour {
  REFLECT(Arrow, Behaviour)
 public:
  Ref<Transform> player;
  Ref<Transform> target;
  bool targetSet = false;
  Ref<SkinnedMeshRenderer> renderer;
  float initialDistance = 0;

  void SetTarget(Transform* _target);

  void Start() override;
  void Update() override;

  // Full saturation and brightness; hue in degrees.
  static Color ColorForDistance(float distance, float initialDistance);
};
