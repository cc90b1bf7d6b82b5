#pragma once
// A condition a constructor waits for before it shows.
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

namespace Velmor::Engines::Dravik::Base {

class DependencyBase : public Behaviour {
  REFLECT(DependencyBase, Behaviour)
 public:
  virtual bool Check() = 0;
};

}  // namespace Velmor::Engines::Dravik::Base
