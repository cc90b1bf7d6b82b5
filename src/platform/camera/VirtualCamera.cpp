/*
 * Keeps the enabled shots of all scenes in one static list and computes the pose of each once a
 * frame. state_ is both the result the brain reads and, with damping, the start of the next
 * frame's step; stateValid_ tells whether it may serve as that start.
 */
#include "platform/camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/time/Time.h"

REGISTER_RECORD(LensSettings) {
  t.Field("fieldOfView", &LensSettings::fieldOfView);
  t.Field("nearClipPlane", &LensSettings::nearClipPlane);
  t.Field("farClipPlane", &LensSettings::farClipPlane);
  t.Field("orthographicSize", &LensSettings::orthographicSize);
}
REGISTER_TYPE(VirtualCamera) {
  t.Field("priority", &VirtualCamera::priority);
  t.Field("follow", &VirtualCamera::follow);
  t.Field("lookAt", &VirtualCamera::lookAt);
  t.Field("lens", &VirtualCamera::lens);
  t.Field("body", &VirtualCamera::body);
  t.Field("cameraDistance", &VirtualCamera::cameraDistance);
  t.Field("distanceScale", &VirtualCamera::distanceScale);
  t.Field("followOffset", &VirtualCamera::followOffset);
  t.Field("damping", &VirtualCamera::damping);
}

namespace {
uint64_t gOrder = 0;
std::vector<Ref<VirtualCamera>>& Live() {
  static std::vector<Ref<VirtualCamera>> v;
  return v;
}
}  // namespace

void VirtualCamera::setPriority(int p) {
  priority = p;
  seenPriority_ = p;
  order_ = ++gOrder;
}

uint64_t VirtualCamera::activationOrder() const {
  // Catches direct writes to priority; the new stamp dates from this call, not from the write.
  if (priority != seenPriority_) {
    seenPriority_ = priority;
    order_ = ++gOrder;
  }
  return order_;
}

void VirtualCamera::OnEnable() {
  seenPriority_ = priority;
  order_ = ++gOrder;
  stateValid_ = false;
  Live().push_back(this);
}

void VirtualCamera::OnDisable() {
  auto& v = Live();
  v.erase(std::remove_if(v.begin(), v.end(), [this](const Ref<VirtualCamera>& r) { return !r || r.get() == this; }),
          v.end());
  stateValid_ = false;
}

std::vector<VirtualCamera*> VirtualCamera::AllLive(const Scene* scene) {
  std::vector<VirtualCamera*> out;
  for (auto& r : Live())
    if (VirtualCamera* c = r.get(); c && c->isActiveAndEnabled() && c->gameObject()->scene() == scene) out.push_back(c);
  return out;
}

CameraPose VirtualCamera::Compute(float dt, bool damp) const {
  Transform* t = transform();
  CameraPose p;
  p.lens = lens;
  p.rotation = t->rotation();
  p.position = t->position();
  if (Transform* f = follow.get(); f && hasFramingBody()) {
    float scale = distanceScale > 0 && std::isfinite(distanceScale) ? distanceScale : 1.0f;
    // With distance 10 and scale 1.5 the camera stands 15 units behind the target along the
    // object's own forward, wherever lookAt then turns the view.
    Vec3 desired = f->position() + followOffset - p.rotation * Vec3::forward() * (cameraDistance * scale);
    if (damp && damping > 0 && dt > 0) {
      // The remaining gap shrinks to 1% over the damping time however the frames divide it: with
      // damping 1, two 0.5 s steps keep 0.1 each, 0.01 together.
      float keep = std::pow(0.01f, dt / damping);
      p.position = desired + (state_.position - desired) * keep;
    } else {
      p.position = desired;
    }
  }
  // Needs the final position, so it comes last. A camera standing on the lookAt point has no
  // direction to it and keeps the object's rotation.
  if (Transform* l = lookAt.get()) {
    Vec3 d = l->position() - p.position;
    if (d.sqrMagnitude() > 1e-10f) p.rotation = Quat::LookRotation(d);
  }
  return p;
}

void VirtualCamera::UpdateState(float dt) {
  int frame = Time::frameCount();
  if (stateValid_ && lastUpdateFrame_ == frame) return;
  // After enabling, stateValid_ is false, so damping is off and the shot does not glide in from
  // its old pose.
  state_ = Compute(dt, stateValid_);
  stateValid_ = true;
  lastUpdateFrame_ = frame;
  // The object stands where its shot is (its rotation stays authored: it is the framing direction).
  if (follow && hasFramingBody()) transform()->setPosition(state_.position);
}
