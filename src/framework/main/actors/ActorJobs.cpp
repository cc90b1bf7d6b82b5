/*
 * Answers a manager's questions about a work point and passes its orders to the zone beside it.
 * Both jobs find their container and zone on their own object in Awake, and share Handles for the
 * kind check and Forward for the orders. They differ in Available, where a missing container means
 * opposite things.
 */
#include "framework/main/actors/ActorJobs.h"

#include <algorithm>

#include "framework/base/actors/ActorBase.h"
#include "framework/base/transfer/ProductAllocaterBase.h"

namespace Velmor::Engines::Dravik::Main {

using Base::ActorBase;
using Base::ProductAllocaterBase;
using Base::ProductContainerBase;
using Base::ProductDefinitionBase;

namespace {
// With a zone: whether it lists the kind; without one: whether the container holds one, reserved or not.
bool Handles(ProductAllocaterBase* zone, ProductContainerBase* container, ProductDefinitionBase* kind) {
  // The zone's list decides alone, whatever is in stock: a zone listing A and B handles B even
  // while its container holds only A.
  if (zone) return std::find(zone->definitions.begin(), zone->definitions.end(), kind) != zone->definitions.end();
  if (!container) return false;
  return std::any_of(container->products.begin(), container->products.end(),
                     [kind](const Ref<Base::ProductItem>& p) { return p && p->definition == kind; });
}
// Without a zone the order is dropped, so a job on its own moves no items.
void Forward(ProductAllocaterBase* zone, ActorBase* actor, bool activate) {
  if (!zone || !actor) return;
  if (activate)
    zone->Activate(actor->gameObject());
  else
    zone->Deactivate(actor->gameObject());
}
}  // namespace

void ActorSupplyJob::Awake() {
  container = GetComponent<ProductContainerBase>();
  allocater = GetComponent<ProductAllocaterBase>();
}
bool ActorSupplyJob::CheckProductDefinition(ProductDefinitionBase* _definition) {
  return Handles(allocater.get(), container.get(), _definition);
}
// A missing container counts as an endless source. The count is not split by kind, so callers ask
// CheckProductDefinition as well.
bool ActorSupplyJob::Available() { return !container || container->productCount() > 0; }
void ActorSupplyJob::Activate(ActorBase* _interactor) { Forward(allocater.get(), _interactor, true); }
void ActorSupplyJob::Deactivate(ActorBase* _interactor) { Forward(allocater.get(), _interactor, false); }

void ActorDemandJob::Awake() {
  container = GetComponent<ProductContainerBase>();
  allocater = GetComponent<ProductAllocaterBase>();
}
bool ActorDemandJob::CheckProductDefinition(ProductDefinitionBase* _definition) {
  return Handles(allocater.get(), container.get(), _definition);
}
// Without a container there is no room to offer, so a worker's hand-over wait at such a point ends
// at its first check.
bool ActorDemandJob::Available() { return container && container->Available(); }
void ActorDemandJob::Activate(ActorBase* _interactor) { Forward(allocater.get(), _interactor, true); }
void ActorDemandJob::Deactivate(ActorBase* _interactor) { Forward(allocater.get(), _interactor, false); }

}  // namespace Velmor::Engines::Dravik::Main

using Velmor::Engines::Dravik::Main::ActorDemandJob;
using Velmor::Engines::Dravik::Main::ActorSupplyJob;
REGISTER_TYPE(ActorSupplyJob) { t.Field("walkTransform", &ActorSupplyJob::walkTransform); }
REGISTER_TYPE(ActorDemandJob) { t.Field("walkTransform", &ActorDemandJob::walkTransform); }
