#pragma once
// A smooth path through authored points (local to the object): a centripetal Catmull-Rom curve, which
// passes through every point and neither overshoots into loops nor cusps. Queries are by distance along
// the path in world space and clamp to its ends (a closed path wraps). Cars drive along such paths and
// queues line up on them.
//
// A distance table (arc length per curve parameter) is built on first use and rebuilt whenever the points,
// the closed flag or the object's world pose change; positions at a distance are within a small fraction
// of a percent of a segment's length of the true arc-length point.
#include <cstdint>
#include <vector>

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

class SplinePath : public Component {
  REFLECT(SplinePath, Component)
 public:
  std::vector<Vec3> points;  // local to the object, in order
  bool closed = false;

  // World-space length of the curve.
  float length() const;
  Vec3 GetPointAtDistance(float distance) const;
  // Facing along the path (+Z forward, +Y up as far as the path allows).
  Quat GetRotationAtDistance(float distance) const;
  // Unit tangent in the direction of travel.
  Vec3 GetDirectionAtDistance(float distance) const;
  // Increases whenever the curve in the world changes (its points, the closed flag, the object's world pose):
  // a caller that keeps what it worked out from the path asks this instead of working it out again.
  uint64_t shapeVersion() const;
  // The path's ends in world space.
  Vec3 startPoint() const { return GetPointAtDistance(0); }
  Vec3 endPoint() const { return GetPointAtDistance(length()); }

  struct DVec {
    double x = 0, y = 0, z = 0;
  };

 private:
  struct Sample {
    double distance;  // from the start
    int segment;
    float u;  // curve parameter within the segment, 0..1
  };
  void Refresh() const;
  Vec3 Eval(int segment, float u) const;
  DVec EvalD(int segment, double u) const;
  Vec3 Tangent(int segment, float u) const;
  // The segment and parameter at a (clamped or wrapped) distance.
  void Locate(float distance, int& segment, float& u) const;

  mutable std::vector<Vec3> builtFrom_;
  mutable bool builtClosed_ = false;
  mutable uint64_t builtPose_ = 0;
  mutable bool built_ = false;
  mutable bool warnedEmpty_ = false;
  mutable std::vector<Vec3> world_;  // deduplicated world points
  mutable std::vector<Sample> table_;
  mutable double length_ = 0;
  mutable uint64_t shapeVersion_ = 0;
};
