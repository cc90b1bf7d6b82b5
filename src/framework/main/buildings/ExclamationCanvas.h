#pragma once
// A pulsing mark that draws the eye: grows to pulseMagnitude and back, for ever.
// Template: content/templates/ui/ExclamationCanvas.json.
#include "platform/reflect/TypeRegistry.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Scene.h"

namespace Velmor::Engines::Dravik::Main {

class ExclamationCanvas : public Behaviour {
  REFLECT(ExclamationCanvas, Behaviour)
 public:
  float pulseMagnitude = 1.3f;
  float pulseTime = 0.5f;

  void Start() override;

 private:
  Routine Pulse();
};

}  // namespace Velmor::Engines::Dravik::Main
