/*
 * Ties a scene object to one agent of the Detour crowd. JoinCrowd snaps the object to the mesh and
 * takes a crowd slot; BeforeCrowdUpdate then picks up moves made by other code and pushes the
 * parameters, and AfterCrowdUpdate copies the crowd's position and heading back to the transform.
 * The pose version stored with each write tells the agent's own writes from those of other code.
 * Most queries read the live crowd agent, so they check inCrowd() before they use crowdIndex_.
 */
#include "platform/nav/NavMeshAgent.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "platform/log/Log.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/scene/Scene.h"

// PlaceAt takes its ref as unsigned int; with a Detour built for 64-bit polygon refs, they would
// be cut short there without an error.
static_assert(std::is_same_v<dtPolyRef, unsigned int>, "NavMeshAgent keeps polygon refs as unsigned int");

REGISTER_TYPE(NavMeshAgent) {
  t.Field("speed", &NavMeshAgent::speed);
  t.Field("acceleration", &NavMeshAgent::acceleration);
  t.Field("angularSpeed", &NavMeshAgent::angularSpeed);
  t.Field("stoppingDistance", &NavMeshAgent::stoppingDistance);
  t.Field("radius", &NavMeshAgent::radius);
  t.Field("height", &NavMeshAgent::height);
  t.Field("autoBraking", &NavMeshAgent::autoBraking);
}

namespace {
// Corridors hold at most 256 polygons; a straight path has at most one point per portal and both ends.
constexpr int kMaxStraightPath = 2 * 256 + 2;
// Below this desired speed the agent keeps its facing (it is arriving or standing).
constexpr float kTurnMinSpeed = 0.05f;

// Covers the time from a request until its path arrives; no target, a failed search and a finished
// one all count as not pending.
bool IsPending(unsigned char s) {
  return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

float PathLength(const std::vector<Vec3>& pts) {
  float sum = 0;
  for (size_t i = 1; i < pts.size(); ++i) sum += Vec3::Distance(pts[i - 1], pts[i]);
  return sum;
}

Vec3 V(const float* p) { return Vec3(p[0], p[1], p[2]); }

// maxSpeed comes in separately because AllowedSpeed lowers it below a.speed when the agent is
// stopped, arriving or braking. Fields not set here keep what the caller put in p.
void FillParams(const NavMeshAgent& a, float maxSpeed, dtCrowdAgentParams& p) {
  // Out-of-range values from content fall back to the smallest sensible ones.
  p.radius = std::max(0.05f, a.radius);
  p.height = std::max(0.1f, a.height);
  p.maxAcceleration = std::max(0.0f, a.acceleration);
  p.maxSpeed = maxSpeed;
  // Both ranges grow with the radius: the default 0.5 gives 6 and 15 units.
  p.collisionQueryRange = p.radius * 12.0f;
  p.pathOptimizationRange = p.radius * 30.0f;
  p.separationWeight = 2.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = 0;  // the crowd's one (moderate) avoidance setting
  p.queryFilterType = 0;
}
}  // namespace

// --- joining and leaving the crowd ----------------------------------------------------------------------

void NavMeshAgent::OnEnable() {
  // A non-null system_ also marks the agent as enabled for JoinCrowd, SetDestination and Warp,
  // which refuse to work without it.
  system_ = &gameObject()->scene()->system<NavigationSystem>();
  system_->AddAgent(this);
}

void NavMeshAgent::OnDisable() {
  // The agent is removed before system_ is cleared, because LeaveCrowd reaches the crowd through
  // that pointer to give the slot back.
  if (auto* nav = gameObject()->scene()->findSystem<NavigationSystem>()) nav->RemoveAgent(this);
  system_ = nullptr;
}

// The index alone does not prove a usable slot, since crowd() can be null; code that looks up the
// crowd agent relies on this check.
bool NavMeshAgent::inCrowd() const { return crowdIndex_ >= 0 && system_ && system_->crowd(); }

void NavMeshAgent::CheckValues() {
  struct Field {
    float* value;
    const char* name;
    float fallback;
  };
  // The position in this table is the field's bit in warnedValues_: speed is bit 0, radius bit 4.
  const Field fields[] = {{&speed, "speed", 3.5f},
                          {&acceleration, "acceleration", 8.0f},
                          {&angularSpeed, "angularSpeed", 120.0f},
                          {&stoppingDistance, "stoppingDistance", 0.0f},
                          {&radius, "radius", 0.5f},
                          {&height, "height", 2.0f}};
  auto report = [this](int bit, const char* name, const char* why, float used) {
    // The bits are never cleared, so each problem is logged once per component, while the value is
    // still replaced every time.
    if (!(warnedValues_ & (1 << bit)))
      Log::Warning("NavMeshAgent on {0}: {1} {2}; {3} is used", gameObject()->path(), name, why, used);
    warnedValues_ |= 1 << bit;
  };
  int bit = 0;
  for (const Field& f : fields) {
    if (!std::isfinite(*f.value)) {
      report(bit, f.name, "is not a finite number", f.fallback);
      *f.value = f.fallback;
    }
    ++bit;
  }
  if (radius > kMaxRadius) {
    // After the loop bit is 6, one past the last field, so a radius that is too wide is reported
    // apart from one that is not finite. An infinite radius never gets here: it has already become
    // 0.5.
    report(bit, "radius", "is wider than the crowd can handle", kMaxRadius);
    radius = kMaxRadius;
  }
}

// Does nothing when a slot is already held. CheckValues has to run before the parameters are
// filled, so that the crowd never receives a value that is not finite, and the snapped point goes
// to the crowd rather than the transform's own position.
bool NavMeshAgent::JoinCrowd() {
  if (crowdIndex_ >= 0) return true;
  if (!system_ || !system_->crowd()) return false;
  CheckValues();
  Transform* t = transform();
  Vec3 at;
  dtPolyRef ref = 0;
  if (!system_->FindNearest(t->position(), NavigationSystem::kPlacementExtents, &ref, &at)) {
    // Remembers the pose that failed, so BeforeCrowdUpdate does not repeat the search every frame
    // while the object stands still.
    failedJoinVersion_ = t->poseVersion();
    if (!warnedOffMesh_) Log::Warning("NavMeshAgent on {0} is not close enough to the navigation mesh", gameObject()->path());
    // One flag serves both reasons for failing to join, and only a successful join clears it, so
    // retries do not fill the log.
    warnedOffMesh_ = true;
    return false;
  }
  dtCrowdAgentParams params{};
  // An agent stopped while out of the crowd joins with a top speed of 0 and stays put.
  FillParams(*this, stopped_ ? 0.0f : std::max(0.0f, speed), params);
  const float pos[3] = {at.x, at.y, at.z};
  int idx = system_->crowd()->addAgent(pos, &params);
  if (idx < 0) {
    failedJoinVersion_ = t->poseVersion();
    if (!warnedOffMesh_)
      Log::Warning("NavMeshAgent on {0} cannot join the crowd: it is full ({1} agents)", gameObject()->path(),
                   NavigationSystem::kMaxAgents);
    warnedOffMesh_ = true;
    return false;
  }
  crowdIndex_ = idx;
  warnedOffMesh_ = false;
  destination_ = at;
  lastStatus_ = NavMeshPathStatus::PathComplete;
  // Puts the object on the mesh point and records the pose, so the next BeforeCrowdUpdate does not
  // take this write for a move by other code.
  WriteTransform(at);
  return true;
}

// Setting failedJoinVersion_ back to 0 forgets the last failed pose, so the object need not move
// before the next attempt to join. stopped_ is left alone: an agent that was stopped comes back
// stopped.
void NavMeshAgent::LeaveCrowd() {
  if (crowdIndex_ >= 0 && system_ && system_->crowd()) system_->crowd()->removeAgent(crowdIndex_);
  crowdIndex_ = -1;
  failedJoinVersion_ = 0;
}

// Stricter than inCrowd(): the crowd can keep an agent in its slot but mark it invalid when it has
// no mesh under it.
bool NavMeshAgent::isOnNavMesh() const {
  return inCrowd() && system_->crowd()->getAgent(crowdIndex_)->state != DT_CROWDAGENT_STATE_INVALID;
}

// --- requests ---------------------------------------------------------------------------------------

bool NavMeshAgent::SetDestination(Vec3 target) {
  if (!isActiveAndEnabled() || !system_) {
    Log::Warning("SetDestination on {0}: the agent is disabled", gameObject()->path());
    return false;
  }
  system_->EnsureMesh();
  if (!inCrowd() && !JoinCrowd()) {
    Log::Warning("SetDestination on {0}: the agent is not on the navigation mesh", gameObject()->path());
    return false;
  }
  dtPolyRef ref = 0;
  Vec3 snapped;
  if (!system_->FindNearest(target, NavigationSystem::kDestinationExtents, &ref, &snapped)) {
    Log::Debug("SetDestination on {0}: no navigation mesh near ({1}, {2}, {3})", gameObject()->path(), target.x,
               target.y, target.z);
    return false;
  }
  dtCrowd* crowd = system_->crowd();
  const dtCrowdAgent* ag = crowd->getAgent(crowdIndex_);
  // Asking again for the target it already has would only restart the search.
  bool same = ag->targetRef == ref && V(ag->targetPos) == snapped &&
              (ag->targetState == DT_CROWDAGENT_TARGET_VALID || IsPending(ag->targetState));
  // A target whose search failed does not count as the same, so asking for it again starts a new
  // search.
  if (!same) {
    const float p[3] = {snapped.x, snapped.y, snapped.z};
    // A refused request leaves destination_ as it was.
    if (!crowd->requestMoveTarget(crowdIndex_, ref, p)) return false;
  }
  destination_ = snapped;
  return true;
}

void NavMeshAgent::ResetPath() {
  if (!inCrowd()) return;
  system_->crowd()->resetMoveTarget(crowdIndex_);
  dtCrowdAgent* ag = system_->crowd()->getEditableAgent(crowdIndex_);
  // AfterCrowdUpdate turns the object along dvel, so a zero here ends the turning together with
  // the path.
  dtVset(ag->dvel, 0, 0, 0);
  // Without a target pathStatus() falls back to this value, so an idle agent reports PathComplete.
  lastStatus_ = NavMeshPathStatus::PathComplete;
}

// Edits the agent in its slot, so crowdIndex_ and the parameters survive. The caller has to be in
// the crowd and pass the polygon that p lies on. The move request is not touched here: Warp clears
// it beforehand, and BeforeCrowdUpdate issues it again afterwards.
void NavMeshAgent::PlaceAt(unsigned int ref, const Vec3& p) {
  dtCrowdAgent* ag = system_->crowd()->getEditableAgent(crowdIndex_);
  const float pos[3] = {p.x, p.y, p.z};
  ag->corridor.reset(ref, pos);
  // Wall segments, neighbours and corners were gathered around the old spot and would steer the
  // agent wrongly at the new one.
  ag->boundary.reset();
  ag->partial = false;
  ag->topologyOptTime = 0;
  ag->targetReplanTime = 0;
  ag->nneis = 0;
  ag->ncorners = 0;
  ag->desiredSpeed = 0;
  dtVcopy(ag->npos, pos);
  dtVset(ag->disp, 0, 0, 0);
  dtVset(ag->dvel, 0, 0, 0);
  dtVset(ag->nvel, 0, 0, 0);
  dtVset(ag->vel, 0, 0, 0);
  // Also revives an agent the crowd had marked invalid, so isOnNavMesh() holds again.
  ag->state = DT_CROWDAGENT_STATE_WALKING;
}

bool NavMeshAgent::Warp(Vec3 position) {
  if (!isActiveAndEnabled() || !system_) return false;
  system_->EnsureMesh();
  dtPolyRef ref = 0;
  Vec3 at;
  // With no mesh near, this returns before the path, the crowd agent or the transform is changed.
  if (!system_->FindNearest(position, NavigationSystem::kPlacementExtents, &ref, &at)) return false;
  if (!inCrowd()) {
    // JoinCrowd searches from the transform's position, so the object has to be moved first.
    transform()->setPosition(at);
    return JoinCrowd();
  }
  ResetPath();
  PlaceAt(ref, at);
  destination_ = at;
  WriteTransform(at);
  return true;
}

// The flag is kept outside the crowd too, and JoinCrowd applies it later. Inside, PushParams turns
// it into a top speed of 0, so the agent brakes instead of halting at once.
void NavMeshAgent::setIsStopped(bool stopped) {
  stopped_ = stopped;
  if (inCrowd()) PushParams();
}

void NavMeshAgent::setSpeed(float v) {
  speed = v;
  // Outside the crowd the value is only stored; JoinCrowd checks it before use.
  if (inCrowd()) {
    CheckValues();
    PushParams();
  }
}

// --- state ------------------------------------------------------------------------------------------

bool NavMeshAgent::pathPending() const {
  return inCrowd() && IsPending(system_->crowd()->getAgent(crowdIndex_)->targetState);
}

bool NavMeshAgent::hasPath() const {
  return inCrowd() && system_->crowd()->getAgent(crowdIndex_)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
  if (!inCrowd()) return NavMeshPathStatus::PathInvalid;
  const dtCrowdAgent* ag = system_->crowd()->getAgent(crowdIndex_);
  if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) return NavMeshPathStatus::PathInvalid;
  if (ag->targetState == DT_CROWDAGENT_TARGET_VALID)
    // The crowd keeps the requested polygon; a corridor ending elsewhere stops short of it.
    return ag->corridor.getLastPoly() == ag->targetRef ? NavMeshPathStatus::PathComplete
                                                       : NavMeshPathStatus::PathPartial;
  // Reached while a request is pending or when there is no target.
  return lastStatus_;
}

std::vector<Vec3> NavMeshAgent::corners() const {
  if (!inCrowd()) return {};
  const dtCrowdAgent* ag = system_->crowd()->getAgent(crowdIndex_);
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID && !IsPending(ag->targetState)) return {};
  const dtPathCorridor& c = ag->corridor;
  // While a request is pending the corridor may not reach the new target yet, so the points
  // returned may end short of it.
  if (c.getPathCount() <= 0) return {};
  std::vector<float> pts(kMaxStraightPath * 3);
  int n = 0;
  dtStatus st = system_->query()->findStraightPath(c.getPos(), c.getTarget(), c.getPath(), c.getPathCount(),
                                                   pts.data(), nullptr, nullptr, &n, kMaxStraightPath, 0);
  if (dtStatusFailed(st)) return {};
  std::vector<Vec3> out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out.push_back(V(&pts[static_cast<size_t>(i) * 3]));
  return out;
}

Vec3 NavMeshAgent::velocity() const {
  if (!inCrowd()) return Vec3::zero();
  return V(system_->crowd()->getAgent(crowdIndex_)->vel);
}

float NavMeshAgent::remainingDistance() const {
  // An empty path would add up to 0 and look like an arrival, hence infinity when there is no
  // finished path.
  if (!hasPath()) return Mathf::Infinity;
  return PathLength(corners());
}

// --- the frame ----------------------------------------------------------------------------------------

float NavMeshAgent::DistanceToEnd() const {
  const dtCrowdAgent* ag = system_->crowd()->getAgent(crowdIndex_);
  Vec3 pos = V(ag->npos);
  if (ag->ncorners == 0) return Vec3::Distance(pos, V(ag->corridor.getTarget()));
  float sum = Vec3::Distance(pos, V(ag->cornerVerts));
  for (int i = 1; i < ag->ncorners; ++i) sum += Vec3::Distance(V(&ag->cornerVerts[(i - 1) * 3]), V(&ag->cornerVerts[i * 3]));
  // The last known corner is the end of the path, so the sum is already exact.
  if (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) return sum;
  // The crowd keeps only the next few corners, so this is a lower bound; look at the whole path only
  // when the end could be within braking range.
  float a = std::max(acceleration, 0.01f);
  // With the defaults, braking from 3.5 at 8 takes 3.5² / 16, about 0.77, so the whole path is
  // measured only once the known corners add up to about 1.77 or less. The floor of 0.01 on a
  // avoids a division by zero.
  if (sum > stoppingDistance + speed * speed / (2 * a) + 1.0f) return sum;
  return PathLength(corners());
}

float NavMeshAgent::AllowedSpeed() const {
  float v = std::max(0.0f, speed);
  if (stopped_) return 0;
  const dtCrowdAgent* ag = system_->crowd()->getAgent(crowdIndex_);
  // Without a finished path there is no end to brake for.
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return v;
  float d = DistanceToEnd();
  if (d <= stoppingDistance) return 0;
  // The square root of 2ad is the highest speed from which the agent can stop within d: at an
  // acceleration of 8 with 0.25 left, that is 2. The return above keeps the distance under the
  // root positive.
  if (autoBraking) v = std::min(v, std::sqrt(2 * std::max(acceleration, 0.0f) * (d - stoppingDistance)));
  return v;
}

void NavMeshAgent::PushParams() {
  dtCrowd* crowd = system_->crowd();
  const dtCrowdAgent* ag = crowd->getAgent(crowdIndex_);
  // Starts from the current parameters, so those FillParams does not set are kept.
  dtCrowdAgentParams p = ag->params;
  FillParams(*this, AllowedSpeed(), p);
  const dtCrowdAgentParams& q = ag->params;
  // The crowd is updated only on a change. The fields not compared are constants or, like
  // pathOptimizationRange, follow the radius.
  if (p.radius != q.radius || p.height != q.height || p.maxAcceleration != q.maxAcceleration ||
      p.maxSpeed != q.maxSpeed || p.collisionQueryRange != q.collisionQueryRange)
    crowd->updateAgentParameters(crowdIndex_, &p);
}

void NavMeshAgent::WriteTransform(const Vec3& p) {
  Transform* t = transform();
  t->setPosition(p);
  // Reads the position back, so later comparisons use what the transform reports rather than p.
  written_ = t->position();
  writtenVersion_ = t->poseVersion();
}

void NavMeshAgent::BeforeCrowdUpdate() {
  Transform* t = transform();
  // A successful join writes the transform and its version, so the check for outside moves below
  // finds nothing to do.
  if (crowdIndex_ < 0) {
    // Off the mesh: try again once code has moved the object.
    if (t->poseVersion() == failedJoinVersion_ || !JoinCrowd()) return;
  }
  if (t->poseVersion() != writtenVersion_) {
    Vec3 p = t->position();
    writtenVersion_ = t->poseVersion();
    // The limit is a distance of 0.0001 units; a smaller shift, or a rotation alone, only
    // refreshes the version. A NaN position fails this test too and is overwritten in
    // AfterCrowdUpdate.
    if ((p - written_).sqrMagnitude() > 1e-8f) {
      // Code moved the object: the agent follows and keeps heading for its destination.
      dtPolyRef ref = 0;
      Vec3 at;
      if (system_->FindNearest(p, NavigationSystem::kPlacementExtents, &ref, &at)) {
        const dtCrowdAgent* ag = system_->crowd()->getAgent(crowdIndex_);
        bool heading = ag->targetState == DT_CROWDAGENT_TARGET_VALID || IsPending(ag->targetState);
        // Copied out first, because ag points at the live agent that the calls below rewrite.
        dtPolyRef targetRef = ag->targetRef;
        float target[3];
        dtVcopy(target, ag->targetPos);
        PlaceAt(ref, at);
        // PlaceAt cut the corridor down to the new spot, so the path to the old target has to be
        // searched again.
        if (heading) system_->crowd()->requestMoveTarget(crowdIndex_, targetRef, target);
        written_ = p;
      } else {
        // The crowd agent was not moved, so AfterCrowdUpdate puts the object back on it.
        Log::Debug("NavMeshAgent on {0} was moved off the navigation mesh; it stays where it was",
                   gameObject()->path());
      }
    }
  }
  // The fields are public and may have been written directly since the last frame, so they are
  // checked each time before they reach the crowd.
  CheckValues();
  PushParams();
}

void NavMeshAgent::AfterCrowdUpdate(float dt) {
  if (!inCrowd()) return;
  const dtCrowdAgent* ag = system_->crowd()->getAgent(crowdIndex_);
  Transform* t = transform();
  Vec3 pos = V(ag->npos);
  if (!(pos == t->position())) t->setPosition(pos);  // also mends a position code set to no number at all
  // Uses the velocity the agent wants, not the one left after avoidance, so dodging others does
  // not swing the object around. Dropping y keeps it upright on slopes.
  Vec3 dir(ag->dvel[0], 0, ag->dvel[2]);
  if (dt > 0 && angularSpeed > 0 && dir.sqrMagnitude() > kTurnMinSpeed * kTurnMinSpeed) {
    Quat now = t->rotation();
    // At 120 degrees per second and a dt of 0.02 the object turns by at most 2.4 degrees.
    Quat next = Quat::RotateTowards(now, Quat::LookRotation(dir), angularSpeed * dt);
    if (!(next == now)) t->setRotation(next);
  }
  // Recorded after both writes, so neither the move nor the turn looks like a change by other code
  // next frame.
  written_ = t->position();
  writtenVersion_ = t->poseVersion();
  // Only finished searches are stored, which is how pathStatus() can report the previous result
  // during a new search.
  if (ag->targetState == DT_CROWDAGENT_TARGET_VALID || ag->targetState == DT_CROWDAGENT_TARGET_FAILED)
    lastStatus_ = pathStatus();
}
