#pragma once
// A place that wants customers (a coffee table): a requester hands a freshly spawned customer to one of the
// life cycles that are requesting, and the life cycle drives its visit.
//
// While enabled, a life cycle is registered with the nearest requester above it (`requester`) and knows its
// shop (`ownerShop`); disabling it unregisters it, so a disabled place never receives a customer.
#include "framework/base/buildings/ShopBase.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

namespace Velmor::Engines::Dravik::Base {

class ActorBase;
class ActorRequesterBase;

class ActorLifeCycleBase : public Behaviour {
  REFLECT(ActorLifeCycleBase, Behaviour)
 public:
  // Both found when the component is enabled.
  Ref<ShopBase> ownerShop;
  Ref<ActorRequesterBase> requester;

  // The enable hook: finds the shop and the requester above and registers with the requester.
  void OnEnable() override;
  // The disable hook: unregisters from the requester.
  void OnDisable() override;
  // Whether it would take a customer now.
  virtual bool IsRequesting() { return false; }
  // Takes over the new customer.
  virtual void Begin(ActorBase*) {}
};

}  // namespace Velmor::Engines::Dravik::Base
