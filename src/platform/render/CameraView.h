#pragma once
// From the game's camera to OpenGL clip space. The world is left-handed (+X right, +Y up, +Z forward) and GL's
// eye space looks down -Z, so the view flips z: +X stays on the right of the picture (nothing is mirrored).
// The flip is a reflection, so a triangle wound outward in world numbers shows clockwise on screen when it
// faces the camera: GL's front faces are the clockwise ones (kFrontFacesClockwise).
#include "platform/math/Math.h"

class Camera;

constexpr bool kFrontFacesClockwise = true;

struct CameraLens {
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000;
  bool orthographic = false;
  float orthographicSize = 5;
};

struct CameraView {
  Mat4 view;
  Mat4 projection;
  Mat4 viewProjection;
  Vec3 position;
  Quat rotation;
  CameraLens lens;
  float aspect = 1;

  // Screen pixels (origin bottom left, y up) per world unit at `depth` in front of the camera.
  float PixelsPerUnit(float depth, float screenHeight) const;
  // x, y in screen pixels (origin bottom left, y up), z the depth in front of the camera (negative: behind).
  Vec3 WorldToScreen(const Vec3& world, Vec2 screen) const;
};

CameraView MakeCameraView(const Vec3& position, const Quat& rotation, const CameraLens& lens, float aspect);
// The main camera's pose and lens; a default view from above the origin when there is no camera.
CameraView MakeCameraView(const Camera* camera, float aspect);

// Column-major copy of a matrix for glUniformMatrix4fv (m[row][col] with column vectors).
void ToColumnMajor(const Mat4& m, float out[16]);
