#pragma once
// What a constructor does when it is built: switch objects, raise an upgrade, report the construction.
// Prepare(false) runs when the constructor is initialised, Activate(true, _animate) when it is built.
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

namespace Velmor::Engines::Dravik::Base {

class ActivatorBase : public Behaviour {
  REFLECT(ActivatorBase, Behaviour)
 public:
  virtual void Activate(bool _state, bool _animate) = 0;
  virtual void Prepare(bool _state) = 0;
};

}  // namespace Velmor::Engines::Dravik::Base
