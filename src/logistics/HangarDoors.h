#pragma once
// Shows the hangar's door animation: in the animator's "Open" state each door panel slides from where the
// level puts it by its own `openOffset` (local units) over `openSeconds`, and stays open; in any other state
// the panels stand shut.
#include <vector>

#include "platform/anim/Animator.h"

class HangarDoors : public Behaviour {
  REFLECT(HangarDoors, Behaviour)
 public:
  static constexpr const char* kOpenState = "Open";

  Ref<Animator> animator;
  std::vector<Ref<Transform>> doors;
  std::vector<Vec3> openOffset;  // one per door
  float openSeconds = 2;         // [Limit: > 0]

  // How far the doors are open now, 0..1.
  float openness() const;
  void Awake() override;
  void LateUpdate() override;

 private:
  std::vector<Vec3> shut_;
};
