/*
 * Feeds a level's floors and boxes to the scene's navigation system. Awake registers the surface,
 * Start asks for the mesh, and OnDestroy unregisters the surface. The settings method supplies the
 * agent numbers and AppendTo the geometry; the first swaps a bad value for its default, the second
 * leaves a bad entry out, each with a warning, so the rest still counts.
 */
#include "platform/nav/NavMeshSurface.h"

#include <cmath>

#include "platform/log/Log.h"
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

// The lookup may give null, and then there is nothing to unregister from.
void NavMeshSurface::OnDestroy() {
  if (auto* nav = gameObject()->scene()->findSystem<NavigationSystem>()) nav->RemoveSurface(this);
}

NavMeshBuildSettings NavMeshSurface::settings() const {
  NavMeshBuildSettings s;  // its defaults stand in for values the level got wrong
  // When a value is refused, out still holds the default, so the warning prints the number really
  // used: a cellSize of 0 is logged and 0.25 stays, while an agentRadius of 0 passes.
  auto take = [this](const char* field, float value, bool ok, float& out) {
    if (ok) {
      out = value;
      return;
    }
    Log::Warning("NavMeshSurface on {0}: {1} {2} is not a usable number; {3} is used", gameObject()->path(), field,
                 value, out);
  };
  take("agentRadius", agentRadius, std::isfinite(agentRadius) && agentRadius >= 0, s.agentRadius);
  take("agentHeight", agentHeight, std::isfinite(agentHeight) && agentHeight > 0, s.agentHeight);
  take("agentMaxClimb", agentMaxClimb, std::isfinite(agentMaxClimb) && agentMaxClimb >= 0, s.agentMaxClimb);
  take("cellSize", cellSize, std::isfinite(cellSize) && cellSize > 0, s.cellSize);
  return s;
}

// Appends without clearing, so several surfaces can fill one input; the index in a warning is the
// entry's place in its own list.
void NavMeshSurface::AppendTo(NavMeshBuildInput& input) const {
  const Mat4& m = transform()->localToWorldMatrix();
  for (size_t i = 0; i < floors.size(); ++i)
    if (const NavMeshFloor& f = floors[i]; !input.AddFloor(m, f.center, f.size, f.yaw))
      Log::Warning("NavMeshSurface on {0}: floor {1} has corners that are not finite numbers; it is left out",
                   gameObject()->path(), i);
  for (size_t i = 0; i < obstacles.size(); ++i)
    if (const NavMeshBox& b = obstacles[i]; !input.AddBox(m, b.center, b.size, b.yaw))
      Log::Warning("NavMeshSurface on {0}: obstacle {1} has corners that are not finite numbers; it is left out",
                   gameObject()->path(), i);
}

void NavMeshSurface::SetMeshCacheDir(const std::string& dir) { NavMeshBuilder::SetDiskCache(dir); }
