#pragma once
// The scene's tween service: advances every tween in the Tweens phase of the frame (after routines),
// in the order they were made, and runs completion callbacks as each one ends. A destroyed target (the
// component or object a tween animates) ends its tweens silently.
#include <memory>
#include <vector>

#include "platform/scene/Scene.h"

namespace tween_detail {
class Core;
}

class TweenSystem : public SceneSystem {
 public:
  ServiceOrder order() const override { return ServiceOrder::Tweens; }
  ~TweenSystem() override;
  void OnPhase(FramePhase phase) override;
  void OnComponentDestroyed(Component* c) override;
  void OnObjectDestroyed(GameObject* g) override;

  void Add(std::shared_ptr<tween_detail::Core> core);
  // Tweens (and sequences holding tweens) of `target`; returns how many were ended.
  int Kill(const Object* target, bool complete = false);
  int KillAll(bool complete = false);
  bool IsTweening(const Object* target) const;
  // Tweens on their own (not inside a sequence) still running.
  int activeCount() const;

 private:
  std::vector<std::shared_ptr<tween_detail::Core>> tweens_;
};
