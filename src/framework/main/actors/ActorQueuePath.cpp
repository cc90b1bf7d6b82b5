/*
 * Replaces the straight line of the base queue with places along a spline. ReorderCR sends the
 * newcomers to the place after the settled actors, then starts a move to a scattered place for
 * each actor. Past the path's end, the places are counted from the end point in steps of
 * arangeOffset. The base class still does the gathering, walking and turning.
 */
#include "framework/main/actors/ActorQueuePath.h"

#include <cmath>

#include "platform/log/Log.h"
#include "platform/random/Random.h"

namespace Velmor::Engines::Dravik::Main {

using Base::ActorBase;

void ActorQueuePath::Start() { path = GetComponent<SplinePath>(); }

// Looks the spline up again while the reference is empty, so it also works before Start has run.
SplinePath* ActorQueuePath::Path() {
  if (!path) path = GetComponent<SplinePath>();
  return path.get();
}

int ActorQueuePath::PlacesOnPath(float length) const {
  return static_cast<int>(std::nearbyint(length / actorDistance));
}

// With a distance of 1 and a length of 4.4, 4 places fit and place 5 lies one step past the end
// point. With a length of 4.6 the count rounds to 5, so place 5 is the end point itself.
Vec3 ActorQueuePath::PlaceBase(int i) {
  SplinePath* p = Path();
  if (!p) return transform()->position();
  const float length = p->length();
  const float along = actorDistance * static_cast<float>(i);
  if (length < along) {
    const float k = static_cast<float>(i - PlacesOnPath(length));
    Vec3 end = p->endPoint();
    return Vec3{end.x + arangeOffset.x * k, 0, end.z + arangeOffset.z * k};
  }
  return p->GetPointAtDistance(along);
}

Routine ActorQueuePath::ReorderCR() {
  SplinePath* p = Path();
  // The distance is a divisor in PlacesOnPath, so zero must not get through; written this way, the
  // test also refuses NaN.
  if (!p || !(actorDistance > 0)) {
    Log::Warning("{0}: a path queue needs a spline path and a positive actorDistance; the line stays as it is",
                 gameObject()->name);
    co_return;
  }
  const int n = SettledCount();
  const float length = p->length();
  Vec3 gather = p->GetPointAtDistance(actorDistance * static_cast<float>(n));
  if (length < actorDistance * static_cast<float>(n)) {
    // The line has grown past the end: further places go straight on in the end's direction.
    const float yaw = p->GetRotationAtDistance(length).eulerAngles().y;
    // Only the yaw is taken, so a path that climbs at its end still gives a level step. With yaw 0
    // and a distance of 2 the step is (0, 0, 2).
    arangeOffset = Quat::Euler(0, yaw, 0) * Vec3{0, 0, actorDistance};
    const float k = static_cast<float>(n - PlacesOnPath(length));
    Vec3 end = p->endPoint();
    gather = Vec3{end.x + arangeOffset.x * k, 0, end.z + arangeOffset.z * k};
  }
  gather.y = 0;
  co_await GatherNewcomers(gather);
  const std::vector<Ref<ActorBase>> line = actors;
  for (size_t i = 0; i < line.size(); ++i) {
    Vec3 base = PlaceBase(static_cast<int>(i));
    // The scatter is drawn anew at each reorder, so settled actors get a new target too; they walk
    // only if it is more than kPlaceReached away.
    Vec3 target{base.x + Random::Range(-randomness.x, randomness.x), 0, base.z + Random::Range(-randomness.z, randomness.z)};
    StartMove(line[i].get(), target);
  }
}

Routine ActorQueuePath::MoveReorderedactor(Ref<ActorBase> actor, Vec3 target) {
  SplinePath* p = Path();
  // The place is looked up when the move starts; an actor not found in line is treated as the
  // front one.
  int index = std::max(IndexOf(actor.get()), 0);
  float yaw = 0;
  // Places past the end use the direction at the end: with a distance of 1 and a length of 5,
  // place 7 is sampled at 5, not 7.
  if (p) yaw = p->GetRotationAtDistance(std::min(actorDistance * static_cast<float>(index), p->length())).eulerAngles().y;
  // Back along the path, towards its start: the head of the line.
  const Quat facing = Quat::Euler(0, yaw + 180.0f, 0);
  co_await MoveThenTurn(actor, target, facing);
}

}  // namespace Velmor::Engines::Dravik::Main

using Velmor::Engines::Dravik::Main::ActorQueuePath;
REGISTER_TYPE(ActorQueuePath) {
  t.Field("actorDistance", &ActorQueuePath::actorDistance);
  t.Field("randomness", &ActorQueuePath::randomness);
}
