#pragma once
// The scene's navigation: one navigation mesh (built once per scene load from the surfaces, cached across
// reloads) and one Detour crowd whose agents are the NavMeshAgent components. Each frame, in the
// navigation phase, the crowd steps and the agents write their positions to their transforms.
#include <DetourNavMesh.h>

#include <memory>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Scene.h"

class dtCrowd;
class dtNavMeshQuery;
class dtQueryFilter;
class NavMeshAgent;
class NavMeshData;
class NavMeshSurface;

class NavigationSystem : public SceneSystem {
 public:
  ServiceOrder order() const override { return ServiceOrder::Navigation; }
  NavigationSystem();
  ~NavigationSystem() override;
  void OnPhase(FramePhase phase) override;
  void OnComponentDestroyed(Component* c) override;

  // Builds (or takes from the cache) the mesh of the scene's surfaces and carving obstacles, once. True
  // when the scene has a mesh.
  bool EnsureMesh();
  bool hasMesh() const { return crowd_ != nullptr; }
  int polygonCount() const;
  // The nearest point of the mesh within halfExtents of p (per axis); false when there is none.
  bool SamplePosition(const Vec3& p, const Vec3& halfExtents, Vec3* hit) const;
  // Agents currently in the crowd.
  int activeAgentCount() const;

  static constexpr int kMaxAgents = 256;
  // Search box for placing an agent on the mesh and for snapping destinations to it.
  static constexpr Vec3 kPlacementExtents{3, 2, 3};
  static constexpr Vec3 kDestinationExtents{5, 4, 5};

  // Used by the components.
  void AddSurface(NavMeshSurface* s);
  void RemoveSurface(NavMeshSurface* s);
  void AddAgent(NavMeshAgent* a);
  void RemoveAgent(NavMeshAgent* a);
  dtCrowd* crowd() const { return crowd_; }
  dtNavMeshQuery* query() const { return query_; }
  const dtQueryFilter* filter() const;
  bool FindNearest(const Vec3& p, const Vec3& halfExtents, dtPolyRef* ref, Vec3* nearest) const;

 private:
  void Step(float dt);
  void ReleaseMesh();

  std::vector<NavMeshSurface*> surfaces_;
  std::vector<NavMeshAgent*> agents_;
  std::shared_ptr<const NavMeshData> mesh_;
  dtNavMeshQuery* query_ = nullptr;
  dtCrowd* crowd_ = nullptr;
  bool buildFailed_ = false;  // not retried until another surface arrives
};
