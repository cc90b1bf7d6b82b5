#pragma once
// Sits on the main camera and shows the live virtual camera with the highest priority, blending from the
// previous one when the choice changes. It runs in FramePhase::Render, after every LateUpdate and before
// drawing, so a shot follows targets wherever they moved in the frame. A renderer that draws in the same
// phase calls ManualUpdate() first; it runs once per frame whoever calls it.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/camera/VirtualCamera.h"

enum class CameraBlendStyle { Cut, EaseInOut, EaseIn, EaseOut, Linear };
template <>
struct EnumNames<CameraBlendStyle> {
  static std::vector<std::string> names() { return {"Cut", "EaseInOut", "EaseIn", "EaseOut", "Linear"}; }
};

struct CameraBlendDefinition {
  REFLECT_RECORD(CameraBlendDefinition)
  static constexpr float kDefaultTime = 2;
  CameraBlendStyle style = CameraBlendStyle::EaseInOut;
  float time = kDefaultTime;  // seconds
  // The blend's weight of the new shot after `t` of the blend's time (0..1).
  static float Curve(CameraBlendStyle style, float t);
  // Seconds the blend takes (0 for a cut). A time that is not a finite number (an endless blend would
  // never show the new shot) counts as kDefaultTime.
  float BlendTime() const {
    if (style == CameraBlendStyle::Cut) return 0.0f;
    return std::isfinite(time) ? std::max(time, 0.0f) : kDefaultTime;
  }
};

// A blend for one pair of virtual cameras, by object name; "Any" on either side matches every camera.
struct CameraCustomBlend {
  REFLECT_RECORD(CameraCustomBlend)
  std::string from;
  std::string to;
  CameraBlendDefinition blend;
};

class CameraBrain : public Behaviour {
  REFLECT(CameraBrain, Behaviour)
 public:
  static constexpr const char* kAnyCamera = "Any";

  CameraBlendDefinition defaultBlend;
  std::vector<CameraCustomBlend> customBlends;

  // The live virtual camera with the highest priority in this brain's scene now (the one shown, or
  // about to be shown at this frame's update), or null.
  VirtualCamera* ActiveVirtualCamera() const;
  bool IsBlending() const { return blending_; }
  // 0..1 through the running blend (1 when not blending).
  float BlendProgress() const;
  // The blend used from one camera to another (custom blends first, then the default).
  CameraBlendDefinition BlendBetween(const VirtualCamera* from, const VirtualCamera* to) const;
  // The pose written to the camera at the last update.
  const CameraPose& output() const { return output_; }

  // Updates the shots, picks the live one, advances the blend and moves the camera (once per frame).
  void ManualUpdate();

  void OnEnable() override;

 private:
  void Apply(const CameraPose& p);
  Ref<VirtualCamera> active_;
  bool hasOutput_ = false;
  CameraPose output_;
  // Blend state
  bool blending_ = false;
  Ref<VirtualCamera> blendFrom_;  // null when the blend started from another blend
  CameraPose blendFromPose_;      // the outgoing shot as last seen
  CameraBlendStyle blendStyle_ = CameraBlendStyle::Linear;
  float blendDuration_ = 0;
  float blendElapsed_ = 0;
  int lastFrame_ = -1;
};

// Runs the brains of a scene in FramePhase::Render.
class CameraRigSystem : public SceneSystem {
 public:
  ServiceOrder order() const override { return ServiceOrder::CameraRig; }
  void Add(CameraBrain* b);
  void OnPhase(FramePhase phase) override;

 private:
  std::vector<Ref<CameraBrain>> brains_;
};
