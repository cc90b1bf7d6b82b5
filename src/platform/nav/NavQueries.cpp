/*
 * Adds up the legs of an agent's path, or answers with the largest float when there is nothing to
 * measure.
 */
#include "platform/nav/NavQueries.h"

#include <limits>

#include "platform/math/Math.h"
#include "platform/nav/NavMeshAgent.h"

float GetPathRemainingDistance(const NavMeshAgent* agent) {
  constexpr float kFar = std::numeric_limits<float>::max();
  if (!agent || agent->pathPending() || agent->pathStatus() == NavMeshPathStatus::PathInvalid) return kFar;
  std::vector<Vec3> c = agent->corners();
  if (c.empty()) return kFar;
  float sum = 0;
  // Corners (0,0,0), (3,0,4) and (3,0,10) give 5 + 6 = 11; a single corner gives 0.
  for (size_t i = 1; i < c.size(); ++i) sum += Vec3::Distance(c[i - 1], c[i]);
  return sum;
}
