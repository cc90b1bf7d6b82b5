#pragma once
// Walking the player from code (scenarios, the autoplay bot): the stick that heads it towards a point, and
// whether it has arrived in an object's trigger.
#include "platform/math/Math.h"

class GameObject;
namespace Velmor::Engines::Dravik::Base {
class Player;
}

namespace PlayerSteering {
// The joystick value that walks `p` (standing at `from`) towards `to`, relative to the camera's yaw. The player
// turns slowly while it carries, so a target close beside it could be circled for ever; the stick is then let go
// until the player has slowed down and pushed again for a tight turn.
Vec2 Towards(Velmor::Engines::Dravik::Base::Player* p, const Vec3& from, const Vec3& to);
// `point` lies inside one of `target`'s own trigger volumes (their footprints, height ignored).
bool InsideTrigger(const Vec3& point, GameObject* target);
// Arrived: within 0.5 of the target's position or inside its trigger.
bool Arrived(const Vec3& point, GameObject* target);

// Walking straight at a target, round what stands in the way: with something solid less than 3 ahead, the
// player heads along the free direction nearest the way (rays on the ground, one side first); a push that
// still gets nowhere for half a second (pressed against a body the player jitters on the spot) turns into a
// walk of 1.8 s the way that is free, backwards too, the other side first after two blocks in a row; and a walk
// that has come no nearer by 1 in 4 s (boxed in, or circling) takes 3.6 s the way that is free, to the other side.
class Walker {
 public:
  Vec2 Towards(Velmor::Engines::Dravik::Base::Player* p, const Vec3& from, const Vec3& to, float dt);
  // A new target: start afresh.
  void Reset();

 private:
  Vec3 FreeWay(Velmor::Engines::Dravik::Base::Player* p, const Vec3& from, const Vec3& way, float length,
               bool backwardsToo);

  float blocked_ = 0;   // seconds since lastAt_ was taken
  float sidestep_ = 0;  // seconds of walking sideways left
  float side_ = 1;      // 1: to the right of the way, -1: to the left
  int blocks_ = 0;      // blocks in a row on this side
  Vec3 lastAt_{};
  Vec3 way_{};          // the way out of the block
  float look_ = 0;      // seconds to the next look ahead
  bool detour_ = false;
  Vec3 heading_{};      // while detour_: the free direction taken
  float best_ = 0;      // the nearest the walk has come to the target
  float noProgress_ = 0;  // seconds since it last came 1 nearer
};
}  // namespace PlayerSteering
