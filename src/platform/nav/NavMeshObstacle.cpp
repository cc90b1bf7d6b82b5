/*
 * Registers the obstacle's box and its carve switch as reflected fields.
 */
#include "platform/nav/NavMeshObstacle.h"

#include "platform/scene/GameObject.h"

REGISTER_TYPE(NavMeshObstacle) {
  t.Field("center", &NavMeshObstacle::center);
  t.Field("size", &NavMeshObstacle::size);
  t.Field("carve", &NavMeshObstacle::carve);
}
