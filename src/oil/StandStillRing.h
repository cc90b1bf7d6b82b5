#pragma once
// The stand-still pads of the prospection centre and the driller garage: a ring that fills while the player
// keeps the stick released and drains at the same rate while it is pushed.
class Image;
class Transform;

namespace StandStillRing {
// One frame of `dt` seconds: fills or drains the ring by dt (within 0..1) and says whether it is full.
bool Step(Image* ring, float dt);
// The player left the pad: the ring's running animations stop and it empties over 0.2 s.
void Empty(Image* ring);
// The pad fired: `host` swells to 1.2 and back, and the ring empties with the way back.
void Celebrate(Transform* host, Image* ring);
}  // namespace StandStillRing
