#pragma once
// The trigger volume of a transfer zone: the player walking in starts being served, walking out stops it.
// Only colliders tagged "Player" count; workers and customers are switched on and off by their jobs.
#include "framework/base/transfer/ProductAllocaterBase.h"
#include "platform/physics/Colliders.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

namespace Velmor::Engines::Dravik::Base {

class AllocaterInteractorBase : public Behaviour {
  REFLECT(AllocaterInteractorBase, Behaviour)
 public:
  // The nearest zone on this object or above, found when created.
  Ref<ProductAllocaterBase> allocater;

  void Awake() override;  // the creation hook
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
};

}  // namespace Velmor::Engines::Dravik::Base
