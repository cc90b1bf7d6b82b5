/*
 * Each frame CameraRigSystem has the enabled brains update the shots of their scene, pick one and
 * write a pose to the brain's transform and Camera. When the pick changes, ManualUpdate records
 * where the view comes from and how long to blend; later frames mix that pose with the new shot
 * until the time is up. output_ holds the last pose written, from which an interrupting blend
 * starts. Shots are updated before the pick because its state() is read straight afterwards.
 */
#include "platform/camera/CameraBrain.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"

REGISTER_RECORD(CameraBlendDefinition) {
  t.Field("style", &CameraBlendDefinition::style);
  t.Field("time", &CameraBlendDefinition::time);
}
REGISTER_RECORD(CameraCustomBlend) {
  t.Field("from", &CameraCustomBlend::from);
  t.Field("to", &CameraCustomBlend::to);
  t.Field("blend", &CameraCustomBlend::blend);
}
REGISTER_TYPE(CameraBrain) {
  t.Field("defaultBlend", &CameraBrain::defaultBlend);
  t.Field("customBlends", &CameraBrain::customBlends);
}

// Weight of the new shot, with t clamped to 0..1: at t = 0.25 Linear gives 0.25, EaseIn 0.0625,
// EaseOut 0.4375 and EaseInOut 0.15625.
float CameraBlendDefinition::Curve(CameraBlendStyle style, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (style) {
    case CameraBlendStyle::Cut: return 1.0f;
    case CameraBlendStyle::Linear: return t;
    case CameraBlendStyle::EaseInOut: return t * t * (3 - 2 * t);
    case CameraBlendStyle::EaseIn: return t * t;              // flat start, full speed at the end
    case CameraBlendStyle::EaseOut: return t * (2 - t);       // full speed at the start, flat end
  }
  return t;
}

namespace {
CameraPose Mix(const CameraPose& a, const CameraPose& b, float w) {
  CameraPose p;
  p.position = Vec3::LerpUnclamped(a.position, b.position, w);
  p.rotation = Quat::Slerp(a.rotation, b.rotation, w);
  auto lerp = [w](float x, float y) { return x + (y - x) * w; };
  p.lens.fieldOfView = lerp(a.lens.fieldOfView, b.lens.fieldOfView);
  p.lens.nearClipPlane = lerp(a.lens.nearClipPlane, b.lens.nearClipPlane);
  p.lens.farClipPlane = lerp(a.lens.farClipPlane, b.lens.farClipPlane);
  p.lens.orthographicSize = lerp(a.lens.orthographicSize, b.lens.orthographicSize);
  return p;
}
}  // namespace

VirtualCamera* CameraBrain::ActiveVirtualCamera() const {
  auto live = VirtualCamera::AllLive(gameObject()->scene());
  // Notice direct priority writes on every shot before comparing, so none is stamped late.
  for (VirtualCamera* c : live) c->activationOrder();
  // The stamp decides only between equal priorities: of shots with 10, 10 and 5, the 10 activated
  // last wins.
  VirtualCamera* best = nullptr;
  for (VirtualCamera* c : live) {
    if (!best || c->priority > best->priority ||
        (c->priority == best->priority && c->activationOrder() > best->activationOrder()))
      best = c;
  }
  return best;
}

float CameraBrain::BlendProgress() const {
  if (!blending_ || blendDuration_ <= 0) return 1.0f;
  return std::clamp(blendElapsed_ / blendDuration_, 0.0f, 1.0f);
}

CameraBlendDefinition CameraBrain::BlendBetween(const VirtualCamera* from, const VirtualCamera* to) const {
  std::string f = from ? from->name() : "", t = to ? to->name() : "";
  auto find = [&](const std::string& a, const std::string& b) -> const CameraCustomBlend* {
    for (const CameraCustomBlend& c : customBlends)
      if (c.from == a && c.to == b) return &c;
    return nullptr;
  };
  // The exact pair comes first, then any source into this target, then this source into any
  // target. Within a step the first matching entry wins.
  const CameraCustomBlend* c = find(f, t);
  if (!c) c = find(kAnyCamera, t);
  if (!c) c = find(f, kAnyCamera);
  return c ? c->blend : defaultBlend;
}

void CameraBrain::Apply(const CameraPose& p) {
  output_ = p;
  hasOutput_ = true;
  transform()->SetPositionAndRotation(p.position, p.rotation);
  if (Camera* cam = GetComponent<Camera>()) {
    cam->fieldOfView = p.lens.fieldOfView;
    cam->nearClipPlane = p.lens.nearClipPlane;
    cam->farClipPlane = p.lens.farClipPlane;
    cam->orthographicSize = p.lens.orthographicSize;
  }
}

void CameraBrain::ManualUpdate() {
  // A second pass in the same frame would add dt to the blend twice.
  if (lastFrame_ == Time::frameCount()) return;
  lastFrame_ = Time::frameCount();
  float dt = Time::deltaTime();
  // Shots that are not showing are updated too, so their damped following is current when one is
  // picked.
  for (VirtualCamera* c : VirtualCamera::AllLive(gameObject()->scene())) c->UpdateState(dt);

  VirtualCamera* live = ActiveVirtualCamera();
  VirtualCamera* previous = active_.get();
  if (live != previous) {
    // Where the view comes from: the outgoing shot, or the running blend it interrupts.
    bool wasBlending = blending_;
    CameraPose from = output_;
    // A settled view leaves from the outgoing shot's own state, which stays at its last value once
    // the shot is switched off. Without a previous shot the blend leaves from the last pose shown.
    if (previous && !wasBlending) from = previous->state();
    CameraBlendDefinition def = BlendBetween(previous, live);
    float blendTime = def.BlendTime();
    if (def.style != CameraBlendStyle::Cut && !std::isfinite(def.time))
      Log::Warning("CameraBrain on {0}: blend time {1} is not a finite number; {2} s is used", gameObject()->path(),
                   def.time, CameraBlendDefinition::kDefaultTime);
    // The first shot has no earlier pose to blend from and appears at once. A new blend starts at
    // elapsed 0, so its first frame still shows the old view.
    if (live && hasOutput_ && blendTime > 0) {
      blending_ = true;
      blendFrom_ = wasBlending ? nullptr : previous;  // a live outgoing shot keeps moving during the blend
      blendFromPose_ = from;
      blendStyle_ = def.style;
      blendDuration_ = blendTime;
      blendElapsed_ = 0;
    } else {
      blending_ = false;
    }
    active_ = live;
  } else if (blending_) {
    blendElapsed_ += dt;
    // The tolerance keeps rounding in the summed steps from costing one more frame.
    if (blendElapsed_ + 1e-6f >= blendDuration_) blending_ = false;
  }
  if (!live) return;  // nothing to show: the camera stays where it is

  if (!blending_) {
    Apply(live->state());
    return;
  }
  // If the outgoing shot is switched off midway, the blend carries on from its last seen pose.
  if (VirtualCamera* f = blendFrom_.get(); f && f->isActiveAndEnabled()) blendFromPose_ = f->state();
  float w = CameraBlendDefinition::Curve(blendStyle_, blendElapsed_ / blendDuration_);
  Apply(Mix(blendFromPose_, live->state(), w));
}

void CameraBrain::OnEnable() {
  if (GameObject* go = gameObject(); go && go->scene()) go->scene()->system<CameraRigSystem>().Add(this);
}

void CameraRigSystem::Add(CameraBrain* b) {
  // A disabled brain stays listed and is skipped in OnPhase, so enabling it again must not add it
  // twice.
  for (auto& r : brains_)
    if (r.get() == b) return;
  brains_.push_back(b);
}

void CameraRigSystem::OnPhase(FramePhase phase) {
  if (phase != FramePhase::Render) return;
  brains_.erase(std::remove_if(brains_.begin(), brains_.end(), [](const Ref<CameraBrain>& r) { return !r; }),
                brains_.end());
  // Walks a copy, since a brain added during an update would grow brains_ and invalidate the loop.
  std::vector<Ref<CameraBrain>> now = brains_;
  for (auto& r : now)
    if (CameraBrain* b = r.get(); b && b->isActiveAndEnabled()) b->ManualUpdate();
}
