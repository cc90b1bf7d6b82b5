#pragma once
// A character that walks on the scene's navigation mesh: an agent of the scene's crowd. The crowd moves
// it in the navigation phase of each frame; the agent then writes its position to the transform and
// turns to face where it walks at angularSpeed.
//
// Disabling the component (or deactivating its object) takes the agent out of the crowd and drops its
// path: code may then move the transform freely. Enabled again, it rejoins at the object's position.
// Moving the transform of an enabled agent from code puts the agent there and keeps its destination.
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Component.h"

class NavigationSystem;

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

class NavMeshAgent : public Behaviour {
  REFLECT(NavMeshAgent, Behaviour)
 public:
  float speed = 3.5f;          // m/s
  float acceleration = 8.0f;   // m/s²
  float angularSpeed = 120.0f;  // deg/s
  float stoppingDistance = 0.0f;
  float radius = 0.5f;  // at most kMaxRadius
  float height = 2.0f;
  // Slow down so as to stop at stoppingDistance; off, the agent runs at full speed until it is inside
  // stoppingDistance and then brakes with its acceleration (the crowd itself always eases the last
  // 2 × radius before the end of the path).
  bool autoBraking = true;

  // Wider agents are narrowed to this: the crowd looks for neighbours within 12 radii, cell by cell.
  static constexpr float kMaxRadius = 10.0f;

  // Snaps the target to the mesh (within NavigationSystem::kDestinationExtents) and requests a path to
  // it; false when the agent is not on the mesh or no mesh is near the target. The path is pending for a
  // frame or a few.
  bool SetDestination(Vec3 target);
  // The destination on the mesh (the snapped target); after Warp or on joining, the agent's position.
  Vec3 destination() const { return destination_; }
  // Stopped agents brake and keep their path; SetDestination does not resume them.
  bool isStopped() const { return stopped_; }
  void setIsStopped(bool stopped);
  // Moves the agent to the nearest mesh point at once and clears its path; false when none is near.
  bool Warp(Vec3 position);
  void ResetPath();
  bool pathPending() const;
  // Complete or partial once the path is found; invalid when the search failed or the agent is not on the
  // mesh. While a new path is pending it reports the previous path's status.
  NavMeshPathStatus pathStatus() const;
  bool hasPath() const;
  // The whole straight path from the agent's position to the end of its path; empty without a path.
  std::vector<Vec3> corners() const;
  Vec3 velocity() const;
  // Length of the path still ahead; infinity while pending or without a path.
  float remainingDistance() const;
  void setSpeed(float v);
  bool isOnNavMesh() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationSystem;
  bool JoinCrowd();
  void LeaveCrowd();
  void BeforeCrowdUpdate();
  void AfterCrowdUpdate(float dt);
  bool inCrowd() const;
  // Resets the crowd agent in place at a mesh point (corridor, velocities, request).
  void PlaceAt(unsigned int ref, const Vec3& p);
  void WriteTransform(const Vec3& p);
  // The speed the crowd may use now: zero when stopped or arrived, lower while braking.
  float AllowedSpeed() const;
  float DistanceToEnd() const;
  void PushParams();
  // Puts back the default of a field the crowd cannot take (not a finite number, or a radius so wide that
  // the crowd's neighbour search would never end), with a warning per field.
  void CheckValues();

  NavigationSystem* system_ = nullptr;
  int crowdIndex_ = -1;
  Vec3 destination_{};
  bool stopped_ = false;
  NavMeshPathStatus lastStatus_ = NavMeshPathStatus::PathComplete;
  Vec3 written_{};              // the position last written to the transform
  uint64_t writtenVersion_ = 0;  // the transform's pose version after that write
  uint64_t failedJoinVersion_ = 0;
  bool warnedOffMesh_ = false;
  int warnedValues_ = 0;  // fields already reported, one bit each
};
