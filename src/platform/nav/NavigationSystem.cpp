/*
 * Collects the scene's surfaces, obstacles and agents, builds one mesh from them and steps a
 * Detour crowd on it. Components register themselves here; the mesh comes into being through
 * EnsureMesh, called by a surface's Start or by the first step that finds agents waiting. A
 * non-null crowd_ is the sign that everything is ready, and mesh, query and crowd are created and
 * released together. The lists hold raw pointers, so components must be taken off them before they
 * die.
 */
#include "platform/nav/NavigationSystem.h"

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/log/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/time/Time.h"

namespace {
constexpr int kQueryNodes = 2048;
// Agents wider than this still work; it sizes the crowd's neighbour grid.
constexpr float kCrowdMaxAgentRadius = 2.0f;
}  // namespace

NavigationSystem::NavigationSystem() = default;

NavigationSystem::~NavigationSystem() { ReleaseMesh(); }

void NavigationSystem::OnPhase(FramePhase phase) {
  if (phase == FramePhase::Navigation) Step(Time::deltaTime());
}

// ReleaseMesh calls LeaveCrowd on each listed agent, so a destroyed one must not stay in the list.
// Removing a component that has already left does nothing.
void NavigationSystem::OnComponentDestroyed(Component* c) {
  // Agents and surfaces leave in OnDisable/OnDestroy already; this covers any that did not get there.
  if (auto* a = scene_detail::ComponentCast<NavMeshAgent>(c)) RemoveAgent(a);
  if (auto* s = scene_detail::ComponentCast<NavMeshSurface>(c)) RemoveSurface(s);
}

// query_ and crowd_ are set and cleared together, so FindNearest has a filter whenever it gets
// past its query_ check.
const dtQueryFilter* NavigationSystem::filter() const { return crowd_ ? crowd_->getFilter(0) : nullptr; }

bool NavigationSystem::EnsureMesh() {
  if (crowd_) return true;
  // After a failed build this returns early, which keeps Step from repeating the build and its log
  // messages each frame.
  if (surfaces_.empty() || buildFailed_) return false;

  NavMeshBuildInput input;
  bool haveSettings = false;
  for (NavMeshSurface* s : surfaces_) {
    if (!s->isActiveAndEnabled()) continue;
    // The first active surface decides the agent settings for the whole mesh; later ones add only
    // their floors and boxes.
    if (!haveSettings) {
      input.settings = s->settings();
      haveSettings = true;
    }
    s->AppendTo(input);
  }
  // With no active surface buildFailed_ stays false, so a later call looks again.
  if (!haveSettings) return false;
  for (NavMeshObstacle* o : scene->FindObjectsOfType<NavMeshObstacle>()) {
    if (!o->enabled() || !o->carve) continue;
    if (!input.AddBox(o->transform()->localToWorldMatrix(), o->center, o->size, 0))
      Log::Warning("NavMeshObstacle on {0} has corners that are not finite numbers; it is left out",
                   o->gameObject()->path());
  }

  mesh_ = NavMeshBuilder::GetOrBuild(input);
  if (!mesh_) {
    buildFailed_ = true;
    Log::Warning("The scene has no navigation mesh; its agents stay where they are");
    return false;
  }
  query_ = dtAllocNavMeshQuery();
  crowd_ = dtAllocCrowd();
  if (!query_ || !crowd_ || dtStatusFailed(query_->init(mesh_->navMesh(), kQueryNodes)) ||
      !crowd_->init(kMaxAgents, kCrowdMaxAgentRadius, mesh_->navMesh())) {
    Log::Error("Navigation crowd could not be created");
    // Must also clear crowd_, because the early return at the top would otherwise take a half-made
    // crowd for a finished one.
    ReleaseMesh();
    buildFailed_ = true;
    return false;
  }
  // Moderate avoidance quality: enough for a few dozen agents crossing each other, cheap per frame.
  dtObstacleAvoidanceParams avoid;
  // Starts from the values already in slot 0, so the fields not set below keep them.
  std::memcpy(&avoid, crowd_->getObstacleAvoidanceParams(0), sizeof avoid);
  avoid.velBias = 0.5f;
  avoid.adaptiveDivs = 5;
  avoid.adaptiveRings = 2;
  avoid.adaptiveDepth = 2;
  crowd_->setObstacleAvoidanceParams(0, &avoid);

  // Agents that registered before the mesh existed join now. The loop runs over a copy, so a
  // change to agents_ during JoinCrowd cannot invalidate it.
  std::vector<NavMeshAgent*> waiting = agents_;
  for (NavMeshAgent* a : waiting) a->JoinCrowd();
  return true;
}

void NavigationSystem::ReleaseMesh() {
  // Agents leave while the crowd still exists. The mesh is let go last because query and crowd
  // were initialised with it.
  for (NavMeshAgent* a : agents_) a->LeaveCrowd();
  dtFreeCrowd(crowd_);
  crowd_ = nullptr;
  dtFreeNavMeshQuery(query_);
  query_ = nullptr;
  mesh_.reset();
}

int NavigationSystem::polygonCount() const { return mesh_ ? mesh_->polygonCount() : 0; }

// Either output pointer may be null, and neither is written when the result is false. With p.x =
// 10 and halfExtents.x = 3, a nearest point at x = 13.5 is refused, since it is 3.5 away on that
// axis.
bool NavigationSystem::FindNearest(const Vec3& p, const Vec3& halfExtents, dtPolyRef* ref, Vec3* nearest) const {
  if (!query_) return false;
  const float center[3] = {p.x, p.y, p.z};
  const float ext[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
  float pt[3] = {p.x, p.y, p.z};
  dtPolyRef found = 0;
  // A successful status with a zero ref means nothing was inside the box.
  if (dtStatusFailed(query_->findNearestPoly(center, ext, filter(), &found, pt)) || found == 0) return false;
  // Polygons are picked by their bounding boxes, so the nearest point itself may lie outside the box.
  if (std::fabs(pt[0] - p.x) > halfExtents.x || std::fabs(pt[1] - p.y) > halfExtents.y ||
      std::fabs(pt[2] - p.z) > halfExtents.z)
    return false;
  if (ref) *ref = found;
  if (nearest) *nearest = Vec3(pt[0], pt[1], pt[2]);
  return true;
}

bool NavigationSystem::SamplePosition(const Vec3& p, const Vec3& halfExtents, Vec3* hit) const {
  return FindNearest(p, halfExtents, nullptr, hit);
}

int NavigationSystem::activeAgentCount() const {
  if (!crowd_) return 0;
  int n = 0;
  // Detour's getAgentCount gives the size of the agent pool, not the number in use, hence the test
  // of each active flag.
  for (int i = 0; i < crowd_->getAgentCount(); ++i)
    if (crowd_->getAgent(i)->active) ++n;
  return n;
}

void NavigationSystem::AddSurface(NavMeshSurface* s) {
  if (std::find(surfaces_.begin(), surfaces_.end(), s) != surfaces_.end()) return;
  surfaces_.push_back(s);
  // The new surface may supply what the failed build lacked, so another attempt is allowed.
  buildFailed_ = false;
  if (crowd_)
    Log::Warning("NavMeshSurface on {0} arrived after the navigation mesh was built; it counts from the next load",
                 s->gameObject()->path());
}

void NavigationSystem::RemoveSurface(NavMeshSurface* s) {
  auto it = std::find(surfaces_.begin(), surfaces_.end(), s);
  if (it == surfaces_.end()) return;
  surfaces_.erase(it);
  // The level is gone (scene unload): so is its mesh; the cache keeps it for a reload.
  if (surfaces_.empty()) {
    ReleaseMesh();
    buildFailed_ = false;
  }
}

void NavigationSystem::AddAgent(NavMeshAgent* a) {
  if (std::find(agents_.begin(), agents_.end(), a) == agents_.end()) agents_.push_back(a);
  // Without a crowd the agent just waits in the list until EnsureMesh joins it.
  if (crowd_) a->JoinCrowd();
}

void NavigationSystem::RemoveAgent(NavMeshAgent* a) {
  auto it = std::find(agents_.begin(), agents_.end(), a);
  if (it == agents_.end()) return;
  a->LeaveCrowd();
  agents_.erase(it);
}

void NavigationSystem::Step(float dt) {
  if (!crowd_) {
    if (agents_.empty() || !EnsureMesh()) return;
  }
  // Indexes: nothing below calls game code, but stay safe if the list changes.
  for (size_t i = 0; i < agents_.size(); ++i) agents_[i]->BeforeCrowdUpdate();
  // At a dt of zero the crowd stands still, but both agent passes still run.
  if (dt > 0) crowd_->update(dt, nullptr);
  for (size_t i = 0; i < agents_.size(); ++i) agents_[i]->AfterCrowdUpdate(dt);
}
