#pragma once
// Brings the crash-and-analytics SDK up at start: until its dependency check reports it available, events
// go to the publisher's SDK only (Analytics); a failed check disables it for the run.
#include "platform/reflect/TypeRegistry.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Scene.h"

class ServicesInitializer : public Behaviour {
  REFLECT(ServicesInitializer, Behaviour)
 public:
  void Start() override;

 private:
  Routine Initialize();
};
