#pragma once
// The rendering camera: lens values and the projections between world and screen that the renderer and
// click routing use. Screen points are in pixels from the bottom-left corner (x right, y up); a front-end
// with a top-left origin passes (x, height - y).
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Behaviour {
  REFLECT(Camera, Behaviour)
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  bool orthographic = false;
  float orthographicSize = 5;  // half the view height in world units
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

  // The enabled camera on an active object tagged "MainCamera" in the current scene, or null.
  static Camera* main();

  // x, y in pixels (bottom-left origin), z the distance in front of the camera along its forward axis.
  Vec3 WorldToScreenPoint(const Vec3& world, Vec2 screenSize) const;
  // Viewport coordinates: (0, 0) bottom-left, (1, 1) top-right; z as above.
  Vec3 WorldToViewportPoint(const Vec3& world, float aspect) const;
  // A ray from the near plane through a screen point (pixels, bottom-left origin).
  Ray ScreenPointToRay(Vec2 screenPoint, Vec2 screenSize) const;

  void OnEnable() override;
  void OnDisable() override;
};
