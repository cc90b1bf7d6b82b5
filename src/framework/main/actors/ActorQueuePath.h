#pragma once
// A waiting line along the spline path on the same object: place i lies actorDistance × i along the path
// (scattered by `randomness` on x and z), and past the path's end the places go on in a straight line in
// the end's direction, one actorDistance apart. Actors turn to face back along the path, to its start.
#include "framework/main/actors/ActorQueue.h"
#include "platform/spline/SplinePath.h"

namespace Velmor::Engines::Dravik::Main {

class ActorQueuePath : public ActorQueue {
  REFLECT(ActorQueuePath, ActorQueue)
 public:
  float actorDistance = 1.0f;
  Vec3 randomness{};
  // The spline on this object, taken at start.
  Ref<SplinePath> path;

  Routine ReorderCR() override;
  Routine MoveReorderedactor(Ref<Base::ActorBase> actor, Vec3 target) override;
  void Start() override;  // the start hook

  // Where place i lies before the scatter, with arangeOffset as it stands.
  Vec3 PlaceBase(int i);

 private:
  SplinePath* Path();
  // Places that fit on the path: its length over actorDistance, halves to even.
  int PlacesOnPath(float length) const;
};

}  // namespace Velmor::Engines::Dravik::Main
