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
}  // namespace PlayerSteering
