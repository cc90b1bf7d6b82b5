#pragma once
// A camera shot: where the view would be and what it shows. The brain on the main camera shows the live
// shot with the highest priority (a tie goes to the one enabled or re-prioritised last) and blends
// between shots. Everything that defines a shot is a registered public field, so a copy of a live
// virtual camera (made through the type registry) frames exactly like the original.
//
// Framing: with the framing body and a follow target, the camera sits `cameraDistance` times
// `distanceScale` behind the target (plus `followOffset`, in world space) along its own forward axis; the view
// rotation is the object's own rotation, or a look at `lookAt` when that is set.
#include <cstdint>

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

struct LensSettings {
  REFLECT_RECORD(LensSettings)
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  float orthographicSize = 5;
};

// DoNothing: the shot stays where its object is. FramingTransposer: follows at a distance.
enum class VirtualCameraBody { DoNothing, FramingTransposer };
template <>
struct EnumNames<VirtualCameraBody> {
  static std::vector<std::string> names() { return {"DoNothing", "FramingTransposer"}; }
};

// What a shot (or a blend of two) puts on screen.
struct CameraPose {
  Vec3 position;
  Quat rotation;
  LensSettings lens;
};

class VirtualCamera : public Behaviour {
  REFLECT(VirtualCamera, Behaviour)
 public:
  int priority = 10;
  Ref<Transform> follow;
  Ref<Transform> lookAt;
  LensSettings lens;
  VirtualCameraBody body = VirtualCameraBody::FramingTransposer;
  float cameraDistance = 10;
  // The player's zoom on top of the shot's own distance (1: none); a value that is not above 0 counts as 1.
  float distanceScale = 1;
  Vec3 followOffset;
  float damping = 0;  // seconds to cover 99% of a jump of the target; 0 follows at once

  // Sets the priority and makes this the most recent shot among equals. Writing `priority` directly
  // works too; the change is then noticed at the next look-up.
  void setPriority(int p);
  bool hasFramingBody() const { return body == VirtualCameraBody::FramingTransposer; }

  // The shot of this frame (valid after the brain's update).
  const CameraPose& state() const { return state_; }
  // Recomputes the shot (once per frame; the brain calls it). The first update after enabling snaps.
  void UpdateState(float dt);
  // Order among equal priorities: larger is more recent.
  uint64_t activationOrder() const;

  // Enabled virtual cameras of a scene, in no particular order.
  static std::vector<VirtualCamera*> AllLive(const Scene* scene);

  void OnEnable() override;
  void OnDisable() override;

 private:
  CameraPose Compute(float dt, bool damp) const;
  CameraPose state_;
  bool stateValid_ = false;
  int lastUpdateFrame_ = -1;
  mutable int seenPriority_ = 0;
  mutable uint64_t order_ = 0;
};
