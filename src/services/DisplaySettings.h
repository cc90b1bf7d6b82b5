#pragma once
// Display settings of the scene: a cap on the rendering width for large screens, and the slow-motion switch.
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

// Caps the rendering width at `_maxWidth` pixels, keeping the screen's aspect.
class ResolutionLimitter : public Behaviour {
  REFLECT(ResolutionLimitter, Behaviour)
 public:
  int _maxWidth = 1080;
  void Start() override;
};

class SlowmoToggler : public Behaviour {
  REFLECT(SlowmoToggler, Behaviour)
 public:
  // Bound to a control in the scene: a quarter of normal speed while on.
  void Slowmo(bool slowmo);
  // The same for bindings that pass a level (0 off, anything else on).
  void SlowmoLevel(int on) { Slowmo(on != 0); }
};
