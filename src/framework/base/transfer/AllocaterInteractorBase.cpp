/*
 * Turns trigger contacts of the player's collider into Activate and Deactivate calls on the zone
 * found at creation. The zone is handed the collider's own game object, so that object must carry
 * the product container for anything to be served.
 */
#include "framework/base/transfer/AllocaterInteractorBase.h"

namespace Velmor::Engines::Dravik::Base {

void AllocaterInteractorBase::Awake() { allocater = GetComponentInParent<ProductAllocaterBase>(); }

void AllocaterInteractorBase::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  if (ProductAllocaterBase* zone = allocater.get()) zone->Activate(other.gameObject());
}

void AllocaterInteractorBase::OnTriggerExit(Collider& other) {
  if (!other.CompareTag("Player")) return;
  if (ProductAllocaterBase* zone = allocater.get()) zone->Deactivate(other.gameObject());
}

}  // namespace Velmor::Engines::Dravik::Base

using Velmor::Engines::Dravik::Base::AllocaterInteractorBase;
REGISTER_TYPE(AllocaterInteractorBase) { t.Field("allocater", &AllocaterInteractorBase::allocater); }
