#pragma once
// Questions the game asks about navigation agents.
class NavMeshAgent;

// The length of the agent's current path: the sum of the straight distances between its consecutive
// corners. The largest float while the path is still being computed, when the path is invalid, when it
// has no corners, and for no agent at all, so callers comparing it with a stopping distance treat the
// agent as far away.
float GetPathRemainingDistance(const NavMeshAgent* agent);
