#pragma once
// A static box obstacle on an object (centre and size in the object's local space). Carving obstacles are
// cut out of the navigation mesh when the scene's mesh is built; moving or adding one later changes
// nothing until the next scene load (there is no run-time carving).
#include "platform/math/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Component.h"

class NavMeshObstacle : public Behaviour {
  REFLECT(NavMeshObstacle, Behaviour)
 public:
  Vec3 center{};
  Vec3 size{1, 1, 1};
  // Obstacles with carve off are ignored: the crowd has no moving obstacles.
  bool carve = true;
};
