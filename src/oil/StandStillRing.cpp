/*
 * Drives a ring image's fill: Step moves it directly, once per frame from the caller's loop, while
 * Empty and Celebrate leave the draining to tweens.
 */
#include "oil/StandStillRing.h"

#include "core/Lazy.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "framework/base/actors/Player.h"

using Velmor::Engines::Dravik::Base::Player;

namespace StandStillRing {

bool Step(Image* ring, float dt) {
  if (!ring) return false;
  Player* p = Lazy::player.get();
  // A missing player counts as standing still, so the ring fills.
  bool still = !p || Player::NoInput(p->joystickDirection());
  ring->SetFillAmount(ring->fillAmount + (still ? dt : -dt));
  return ring->fillAmount >= 1.0f;
}

void Empty(Image* ring) {
  if (!ring) return;
  // Older tweens go first, or they would keep writing the same fill.
  Tweens::Kill(ring);
  Tweens::FillAmount(ring, 0, 0.2f).SetEase(Ease::Linear);
}

void Celebrate(Transform* host, Image* ring) {
  if (!host) return;
  Ref<Transform> hostRef = host;
  Ref<Image> ringRef = ring;
  Tweens::Scale(host, Vec3{1.2f, 1.2f, 1.2f}, 0.5f).SetEase(Ease::OutBack).OnComplete([hostRef, ringRef] {
    if (hostRef) Tweens::Scale(hostRef.get(), Vec3::one(), 0.2f);
    if (ringRef) Tweens::FillAmount(ringRef.get(), 0, 0.2f).SetEase(Ease::Linear);
  });
}

}  // namespace StandStillRing
