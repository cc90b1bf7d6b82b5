#pragma once
// A walking carrier: workers and customers. Its walks scatter the target by up to 0.2 on each ground axis
// (so a crew sent to one point does not pile onto it) and aim at the ground (y = 0); the scattered point is
// also where arrival is judged. As a stacker it shows its carrying pose (animator layer 1) while it holds
// anything.
#include "framework/base/actors/ActorBase.h"
#include "framework/base/products/IStacker.h"

namespace Velmor::Engines::Dravik::Main {

class Actor : public Base::ActorBase, public Base::IStacker {
  REFLECT(Actor, ActorBase)
 public:
  static constexpr float kScatter = 0.2f;

  Routine WalkCR(Vec3 target, std::string walkTrigger, std::string idleTrigger) override;
  void SetStackState(Base::ProductContainerBase* _container) override;
};

}  // namespace Velmor::Engines::Dravik::Main
