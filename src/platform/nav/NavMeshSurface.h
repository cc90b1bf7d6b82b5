#pragma once
// The level's walkable ground: flat floor rectangles and box obstacles, in this object's local space.
// The scene's navigation mesh is built from every surface (and every carving NavMeshObstacle) when the
// first surface starts, that is after every Awake of the level load; a navigation request made earlier
// (from an Awake) builds it on the spot.
#include <vector>

#include "platform/math/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Component.h"

struct NavMeshBuildInput;
struct NavMeshBuildSettings;

// A walkable rectangle: size is (x, z), yaw in degrees about the vertical axis.
struct NavMeshFloor {
  REFLECT_RECORD(NavMeshFloor)
  Vec3 center{};
  Vec2 size{10, 10};
  float yaw = 0;
};

// A box that is cut out of the walkable floor.
struct NavMeshBox {
  REFLECT_RECORD(NavMeshBox)
  Vec3 center{};
  Vec3 size{1, 1, 1};
  float yaw = 0;
};

class NavMeshSurface : public Behaviour {
  REFLECT(NavMeshSurface, Behaviour)
 public:
  std::vector<NavMeshFloor> floors;
  std::vector<NavMeshBox> obstacles;
  // The agent the mesh is made for: it keeps agentRadius from edges and obstacles.
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentMaxClimb = 0.4f;
  float cellSize = 0.25f;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  NavMeshBuildSettings settings() const;
  // Adds this surface's floors and boxes, in world space.
  void AppendTo(NavMeshBuildInput& input) const;

  // The folder where the mesh built from the surfaces is kept between runs, so that a start loads it instead of
  // building it (docs/navigation.md, "Disk cache"); empty: kept in memory only. The game sets it beside its save.
  static void SetMeshCacheDir(const std::string& dir);
};
