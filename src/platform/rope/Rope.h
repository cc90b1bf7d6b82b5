#pragma once
// A hanging rope between two nodes, for looks only (hoses): a sagging curve through `segments` + 1 points,
// pinned at both ends and resting on the ground where it would dip below it. A rope laid out round things
// runs through its `waypoints` (world positions, pegs on the ground) in order, each stretch sagging on its own
// with `segments` segments. It follows its ends every frame
// and depends on nothing but their positions, so it looks the same at any frame rate. The window draws it as
// a thin tube through `points`; nothing collides with it.
#include <vector>

#include "platform/anim/ParticleSystem.h"
#include "platform/math/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Component.h"

class Rope : public Behaviour {
  REFLECT(Rope, Behaviour)
 public:
  Ref<Transform> start;
  Ref<Transform> end;
  std::vector<Vec3> waypoints;
  int segments = 16;
  // Extra length over the straight distance (0.15: 15 % longer): how deep the rope sags.
  float slack = 0.15f;
  // Never shorter than this (metres), so a short hose still hangs.
  float minLength = 1;
  float radius = 0.08f;
  Color color{0.12f, 0.12f, 0.14f, 1};
  // The rope's own effect (a hose's water emitter); the owner starts and stops it.
  Ref<ParticleSystem> emitter;

  // World positions, start to end; empty until the first step.
  std::vector<Vec3> points;

  void LateUpdate() override;

  // Lays the points out between the ends as they stand now (tests call it).
  void Simulate(float dt = 0);
};
