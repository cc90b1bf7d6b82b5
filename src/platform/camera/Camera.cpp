/*
 * Projects between world and screen through a view space whose z is the depth along the camera's
 * forward axis, and finds the main camera. Enabled cameras of all scenes share one static list in
 * the order they were enabled, so when several qualify, main() returns the one enabled earliest.
 */
#include "platform/camera/Camera.h"

#include <algorithm>
#include <cmath>

REGISTER_TYPE(Camera) {
  t.Field("fieldOfView", &Camera::fieldOfView);
  t.Field("nearClipPlane", &Camera::nearClipPlane);
  t.Field("farClipPlane", &Camera::farClipPlane);
  t.Field("orthographic", &Camera::orthographic);
  t.Field("orthographicSize", &Camera::orthographicSize);
  t.Field("backgroundColor", &Camera::backgroundColor);
}

namespace {
std::vector<Ref<Camera>>& Enabled() {
  static std::vector<Ref<Camera>> cams;
  return cams;
}
float AspectOf(Vec2 size) { return size.y > 0 ? size.x / size.y : 1.0f; }
}  // namespace

void Camera::OnEnable() { Enabled().push_back(this); }

void Camera::OnDisable() {
  auto& v = Enabled();
  v.erase(std::remove_if(v.begin(), v.end(), [this](const Ref<Camera>& r) { return !r || r.get() == this; }), v.end());
}

Camera* Camera::main() {
  Scene* current = Scene::current();
  for (auto& r : Enabled()) {
    Camera* c = r.get();
    if (c && c->isActiveAndEnabled() && c->CompareTag(kMainCameraTag) &&
        (!current || c->gameObject()->scene() == current))
      return c;
  }
  return nullptr;
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world, float aspect) const {
  Transform* t = transform();
  Vec3 v = t->rotation().inverse() * (world - t->position());
  if (aspect <= 0) aspect = 1;
  float nx, ny;
  if (orthographic) {
    float h = std::max(orthographicSize, 1e-6f);
    nx = v.x / (h * aspect);
    ny = v.y / h;
  } else {
    // Scales the edge of the view to 1: a 60 degree field gives f = 1.732, so a point 10 ahead and
    // 5.77 up has ny = 1 and viewport y = 1.
    float f = 1.0f / std::tan(std::clamp(fieldOfView, 1e-3f, 179.0f) * kDeg2Rad * 0.5f);
    // Keeps the division off zero without changing the sign. The returned z is still the true
    // depth, negative for a point behind the camera, whose x and y come out mirrored.
    float z = std::fabs(v.z) < 1e-6f ? (v.z < 0 ? -1e-6f : 1e-6f) : v.z;
    nx = v.x * f / aspect / z;
    ny = v.y * f / z;
  }
  return {(nx + 1) * 0.5f, (ny + 1) * 0.5f, v.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world, Vec2 screenSize) const {
  Vec3 vp = WorldToViewportPoint(world, AspectOf(screenSize));
  return {vp.x * screenSize.x, vp.y * screenSize.y, vp.z};
}

Ray Camera::ScreenPointToRay(Vec2 screenPoint, Vec2 screenSize) const {
  Transform* t = transform();
  float aspect = AspectOf(screenSize);
  float nx = screenSize.x > 0 ? screenPoint.x / screenSize.x * 2 - 1 : 0;
  float ny = screenSize.y > 0 ? screenPoint.y / screenSize.y * 2 - 1 : 0;
  Quat r = t->rotation();
  if (orthographic) {
    float h = orthographicSize;
    return {t->position() + r * Vec3(nx * h * aspect, ny * h, nearClipPlane), r * Vec3::forward()};
  }
  float tanHalf = std::tan(std::clamp(fieldOfView, 1e-3f, 179.0f) * kDeg2Rad * 0.5f);
  // With z left at 1, d * nearClipPlane lies exactly on the near plane even at the screen's edge;
  // normalizing first would pull off-centre origins closer.
  Vec3 d(nx * tanHalf * aspect, ny * tanHalf, 1);  // on the plane z = 1 in view space
  return {t->position() + r * (d * nearClipPlane), (r * d).normalized()};
}
