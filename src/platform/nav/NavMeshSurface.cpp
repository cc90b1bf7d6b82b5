#include "platform/nav/NavMeshSurface.h"

#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/scene/Scene.h"

REGISTER_RECORD(NavMeshFloor) {
  t.Field("center", &NavMeshFloor::center);
  t.Field("size", &NavMeshFloor::size);
  t.Field("yaw", &NavMeshFloor::yaw);
}

REGISTER_RECORD(NavMeshBox) {
  t.Field("center", &NavMeshBox::center);
  t.Field("size", &NavMeshBox::size);
  t.Field("yaw", &NavMeshBox::yaw);
}

REGISTER_TYPE(NavMeshSurface) {
  t.Field("floors", &NavMeshSurface::floors);
  t.Field("obstacles", &NavMeshSurface::obstacles);
  t.Field("agentRadius", &NavMeshSurface::agentRadius);
  t.Field("agentHeight", &NavMeshSurface::agentHeight);
  t.Field("agentMaxClimb", &NavMeshSurface::agentMaxClimb);
  t.Field("cellSize", &NavMeshSurface::cellSize);
}

void NavMeshSurface::Awake() { gameObject()->scene()->system<NavigationSystem>().AddSurface(this); }

void NavMeshSurface::Start() { gameObject()->scene()->system<NavigationSystem>().EnsureMesh(); }

void NavMeshSurface::OnDestroy() {
  if (auto* nav = gameObject()->scene()->findSystem<NavigationSystem>()) nav->RemoveSurface(this);
}

NavMeshBuildSettings NavMeshSurface::settings() const {
  NavMeshBuildSettings s;
  s.agentRadius = agentRadius;
  s.agentHeight = agentHeight;
  s.agentMaxClimb = agentMaxClimb;
  s.cellSize = cellSize;
  return s;
}

void NavMeshSurface::AppendTo(NavMeshBuildInput& input) const {
  const Mat4& m = transform()->localToWorldMatrix();
  for (const NavMeshFloor& f : floors) input.AddFloor(m, f.center, f.size, f.yaw);
  for (const NavMeshBox& b : obstacles) input.AddBox(m, b.center, b.size, b.yaw);
}
