/*
 * Builds the view and projection matrices for a camera pose and lens, and maps world points and
 * sizes to pixels with them. MakeCameraView first brings the lens and aspect into a usable range,
 * since the projection helpers divide by them. Eye space looks down negative z, so depth in front
 * of the camera is -z.
 */
#include "platform/render/CameraView.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/Camera.h"

namespace {
Mat4 Perspective(float fovDeg, float aspect, float n, float f) {
  float t = 1.0f / std::tan(std::clamp(fovDeg, 1e-3f, 179.0f) * kDeg2Rad * 0.5f);
  Mat4 p;
  p.m[0][0] = t / aspect;
  p.m[1][1] = t;
  // Maps the near plane to -1 and the far plane to 1 after the divide by w, which is -z. With n =
  // 1 and f = 3 the entries are -2 and -3: z = -1 gives -1 / 1, z = -3 gives 3 / 3.
  p.m[2][2] = (f + n) / (n - f);
  p.m[2][3] = 2 * f * n / (n - f);
  p.m[3][2] = -1;
  p.m[3][3] = 0;
  return p;
}

Mat4 Orthographic(float halfHeight, float aspect, float n, float f) {
  float h = std::max(halfHeight, 1e-6f);
  Mat4 p;
  p.m[0][0] = 1.0f / (h * aspect);
  p.m[1][1] = 1.0f / h;
  p.m[2][2] = -2.0f / (f - n);
  p.m[2][3] = -(f + n) / (f - n);
  return p;
}
}  // namespace

CameraView MakeCameraView(const Vec3& position, const Quat& rotation, const CameraLens& lensIn, float aspect) {
  CameraView v;
  v.position = position;
  v.rotation = rotation.normalized();
  v.lens = lensIn;
  v.lens.nearClip = std::max(v.lens.nearClip, 1e-3f);
  // Keeps the far plane at least twice as far as the near one, so f - n cannot be zero: 0 and 0
  // become 0.001 and 0.002.
  v.lens.farClip = std::max(v.lens.farClip, v.lens.nearClip * 2);
  v.aspect = aspect > 0 ? aspect : 1;
  // World to camera space (left-handed), then z flipped into GL's eye space.
  Mat4 toCamera = Mat4::TRS(position, v.rotation, Vec3::one()).inverse();
  Mat4 flip;
  flip.m[2][2] = -1;
  v.view = flip * toCamera;
  v.projection = v.lens.orthographic ? Orthographic(v.lens.orthographicSize, v.aspect, v.lens.nearClip, v.lens.farClip)
                                     : Perspective(v.lens.fieldOfView, v.aspect, v.lens.nearClip, v.lens.farClip);
  v.viewProjection = v.projection * v.view;
  return v;
}

CameraView MakeCameraView(const Camera* camera, float aspect) {
  if (!camera) {
    CameraLens lens;
    return MakeCameraView({0, 20, -20}, Quat::Euler(45, 0, 0), lens, aspect);
  }
  CameraLens lens{camera->fieldOfView, camera->nearClipPlane, camera->farClipPlane, camera->orthographic,
                  camera->orthographicSize};
  const Transform* t = camera->transform();
  return MakeCameraView(t->position(), t->rotation(), lens, aspect);
}

// Depth matters only in perspective: with a 90 degree lens and a 1000 pixel screen, a unit at
// depth 10 covers 500 / (1 * 10) = 50 pixels.
float CameraView::PixelsPerUnit(float depth, float screenHeight) const {
  if (lens.orthographic) return screenHeight * 0.5f / std::max(lens.orthographicSize, 1e-6f);
  float tanHalf = std::tan(std::clamp(lens.fieldOfView, 1e-3f, 179.0f) * kDeg2Rad * 0.5f);
  return screenHeight * 0.5f / (tanHalf * std::max(depth, 1e-4f));
}

void ToColumnMajor(const Mat4& m, float out[16]) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) out[c * 4 + r] = m.m[r][c];
}

Vec3 CameraView::WorldToScreen(const Vec3& world, Vec2 screen) const {
  Vec3 e = view.MultiplyPoint(world);
  const auto& p = projection.m;
  float cx = p[0][0] * e.x + p[0][1] * e.y + p[0][2] * e.z + p[0][3];
  float cy = p[1][0] * e.x + p[1][1] * e.y + p[1][2] * e.z + p[1][3];
  float cw = p[3][0] * e.x + p[3][1] * e.y + p[3][2] * e.z + p[3][3];
  if (std::fabs(cw) < 1e-8f) cw = 1e-8f;
  // Clip -1..1 becomes 0..screen, with y growing upwards. The third value is the distance along
  // the view axis, not a depth buffer value; it is negative behind the camera, where perspective x
  // and y come out mirrored.
  return {(cx / cw + 1) * 0.5f * screen.x, (cy / cw + 1) * 0.5f * screen.y, -e.z};
}
