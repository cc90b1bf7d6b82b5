#include "player/PlayerOil.h"

#include <algorithm>
#include <cmath>

#include "core/Lazy.h"
#include "core/UnlockRequests.h"
#include "framework/base/products/ProductContainerSequencerBase.h"
#include "framework/base/products/ProductDefinitionBase.h"
#include "framework/main/products/ProductContainer.h"
#include "platform/mesh/KeepInSight.h"
#include "platform/mesh/Renderer.h"
#include "platform/physics/Colliders.h"
#include "platform/routine/Routine.h"
#include "platform/time/Time.h"
#include "player/Arrow.h"

namespace Velmor::Engines::Dravik::Base {

Vec3 PlayerOil::permanetPosition() { return ReadStoredPosition({-18.278223f, -0.01999998f, -87.06369f}); }

void PlayerOil::setPermanetPosition(const Vec3& position) { Player::setPermanetPosition(position); }

void PlayerOil::Awake() {
  Lazy::player = this;
  joystick = true;  // the scene's one joystick
  Lazy::playerOil = this;
}

void PlayerOil::Start() {
  Player::Start();
  Container = GetComponent<Main::ProductContainer>();
  // No steering while the camera shows a newly unlocked area. A flight that ends while the player sits in the
  // forklift gives the stick back to the forklift alone: the hidden player would walk off inside it.
  UnlockRequests::OnTransitionStarted.Subscribe(this, [this] { DisableJoystick(); });
  UnlockRequests::OnTransitionFinished.Subscribe(this, [this] {
    if (!seated_) EnableJoystick();
  });
}

bool PlayerOil::carrying() const { return Container && Container->productCount() > 0; }

void PlayerOil::Update() {
  if (GameObject* cue = handCue.get()) {
    Transform* hand = handTransform.get();
    bool holding = hand && hand->childCount() > 0;
    if (cue->activeSelf() != holding) cue->SetActive(holding);
  }
  float dt = Time::deltaTime();
  // Collisions may stop the player but never push it around.
  if (rbody) rbody->velocity = Vec3::zero();
  if (seated_) {
    // The vehicle carries the player, seated as it put it (its carried stack with it): no walking, no turning.
    SlowDown(dt);
    SetWalking(false);
    return;
  }
  Vec2 dir = joystickDirection();
  if (NoInput(dir) || !isJoystickEnabled) {
    SlowDown(dt);
    SetWalking(false);
  } else if (!carrying()) {
    SpeedUp(dt);
    Step(dt);
    _angle = Mathf::LerpAngle(_angle, TargetHeading(dir), TurnShare(dt));
  } else {
    SpeedUp(dt);
    // The smoothed step is measured at the 60 fps the turn is tuned at, so the stack bends alike and the
    // turn stops at the same heading at any frame rate (a step of 15 * dt would fall under 4 degrees at
    // high rates and never turn at all).
    float left = Mathf::DeltaAngle(_angle, TargetHeading(dir));
    lerpChangeAngle = left * kTurnShare;
    Step(dt);
    // A fixed turn rate while carrying (angleChangeInFrame per 60 fps frame); small corrections are not worth
    // bending the stack for, so the turn ends where the smoothed step falls to 4 degrees.
    if (std::fabs(lerpChangeAngle) > kCarryTurnStop) {
      float room = std::fabs(left) - kCarryTurnStop / kTurnShare;
      float turn = std::min(angleChangeInFrame * (dt / kTurnFrame), room);
      _angle += turn * (lerpChangeAngle >= 0 ? 1.0f : -1.0f);
    }
  }
  Face(_angle);
}

int PlayerOil::CapacityForLevel(int level) {
  switch (level) {
    case 1: return 6;
    case 2: return 8;
    case 3: return 10;
    default: return 0;
  }
}

float PlayerOil::SpeedForLevel(int level) {
  switch (level) {
    case 1: return 6.0f;  // 1.2 x 5
    case 2: return 6.5f;  // 1.3 x 5
    case 3: return 7.5f;  // 1.5 x 5
    default: return 0;
  }
}

void PlayerOil::SetCapacity(int _level) {
  int capacity = CapacityForLevel(_level);
  if (capacity == 0) return;
  if (auto* layout = GetComponent<ProductContainerSequencerBase>()) layout->SetCapacity(capacity);
}

void PlayerOil::SetSpeed(int _level) {
  float s = SpeedForLevel(_level);
  if (s > 0) speed = s;
}

Transform* PlayerOil::GetHandTransform() { return handTransform ? handTransform.get() : transform(); }

void PlayerOil::SetArrowTarget(Transform* target) {
  if (!arrow) return;
  if (Arrow* a = arrow->GetComponent<Arrow>()) a->SetTarget(target);
}

void PlayerOil::EnableJoystick() { isJoystickEnabled = true; }

void PlayerOil::DisableJoystick() { isJoystickEnabled = false; }

void PlayerOil::SetModelVisible(bool visible) {
  // The character's own mesh; carried items and the arrow keep theirs.
  for (SkinnedMeshRenderer* r : GetComponentsInChildren<SkinnedMeshRenderer>(true)) {
    if (r->GetComponentInParent<ProductItem>(true)) continue;
    if (arrow && r->transform()->IsChildOf(arrow->transform())) continue;
    r->setEnabled(visible);
  }
  // Seated in a vehicle there is no figure to keep in sight: the vehicle around it must not fade.
  if (auto* k = GetComponent<KeepInSight>()) k->setEnabled(visible);
}

void PlayerOil::Deactivate() {
  seated_ = true;
  StopAllCoroutines();
  isJoystickEnabled = false;
  if (auto* c = GetComponent<CapsuleCollider>()) c->setEnabled(false);
  if (rbody) rbody->isKinematic = true;
  SetModelVisible(false);
}

void PlayerOil::Activate() {
  seated_ = false;
  isJoystickEnabled = true;
  if (auto* c = GetComponent<CapsuleCollider>()) c->setEnabled(true);
  if (rbody) rbody->isKinematic = false;
  SetModelVisible(true);
}

}  // namespace Velmor::Engines::Dravik::Base

using Velmor::Engines::Dravik::Base::PlayerOil;
REGISTER_TYPE(PlayerOil) {
  t.Configurable();
  t.Field("isJoystickEnabled", &PlayerOil::isJoystickEnabled);
  t.Field("lerpChangeAngle", &PlayerOil::lerpChangeAngle);
  t.Field("_angle", &PlayerOil::_angle);
  t.Field("angleChangeInFrame", &PlayerOil::angleChangeInFrame);
  t.Field("handTransform", &PlayerOil::handTransform);
  t.Field("handCue", &PlayerOil::handCue);
  t.Field("arrow", &PlayerOil::arrow);
  t.Field("Container", &PlayerOil::Container);
  t.Method("SetCapacity", &PlayerOil::SetCapacity);
  t.Method("SetSpeed", &PlayerOil::SetSpeed);
  t.Method("EnableJoystick", &PlayerOil::EnableJoystick);
  t.Method("DisableJoystick", &PlayerOil::DisableJoystick);
}
