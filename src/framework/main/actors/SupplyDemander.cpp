/*
 * Polls a delivery point's container and turns its state into requests to the shop's crews, or
 * withdraws them. DemandCR finds the shop, delivery job, zone and container once, picks the crews
 * that carry a product of the zone, then loops until the job or container is gone. If one of the
 * four is missing at start, it ends without polling.
 */
#include "framework/main/actors/SupplyDemander.h"

#include <algorithm>

#include "framework/base/transfer/ProductAllocaterBase.h"

using Velmor::Engines::Dravik::Base::ActorDemandJobBase;
using Velmor::Engines::Dravik::Base::ActorManagerBase;
using Velmor::Engines::Dravik::Base::ProductAllocaterBase;
using Velmor::Engines::Dravik::Base::ProductContainerBase;
using Velmor::Engines::Dravik::Base::ProductDefinitionBase;
using Velmor::Engines::Dravik::Base::ShopBase;

void SupplyDemander::Start() { StartCoroutine(DemandCR()); }

Routine SupplyDemander::DemandCR() {
  ShopBase* shop = GetComponentInParent<ShopBase>(true);
  Ref<ActorDemandJobBase> demand = GetComponentInChildren<ActorDemandJobBase>(true);
  ActorDemandJobBase* d = demand.get();
  Ref<ProductAllocaterBase> zone = d ? d->GetComponent<ProductAllocaterBase>() : nullptr;
  Ref<ProductContainerBase> stock = d ? d->GetComponent<ProductContainerBase>() : nullptr;
  if (!shop || !d || !zone || !stock) co_return;

  std::vector<Ref<ActorManagerBase>> managers;
  // The crews are chosen once, before the loop: one shared product definition is enough, and a
  // crew added to the shop later is not asked.
  for (ActorManagerBase* m : shop->GetComponentsInChildren<ActorManagerBase>()) {
    const auto& kinds = zone->definitions;
    bool carries = std::any_of(m->productDefinitions.begin(), m->productDefinitions.end(), [&kinds](ProductDefinitionBase* k) {
      return k && std::find(kinds.begin(), kinds.end(), k) != kinds.end();
    });
    if (carries) managers.emplace_back(m);
  }

  for (;;) {
    // The wait comes first, so the first check is made waitTime seconds after the start and each
    // `continue` below still waits.
    co_await WaitForSeconds(waitTime);
    ActorDemandJobBase* job = demand.get();
    ProductContainerBase* c = stock.get();
    if (!job || !c) co_return;
    if (c->Available()) {
      bool pending = std::any_of(managers.begin(), managers.end(),
                                 [job](const Ref<ActorManagerBase>& m) { return m && m->IsPending(job); });
      // One pending request blocks new ones to all these crews, so a slow delivery does not call a
      // second worker.
      if (pending) continue;
      // List order decides between crews with free workers. If none has one, nothing is stored and
      // the next round tries again.
      for (auto& m : managers)
        if (ActorManagerBase* manager = m.get(); manager && manager->HasFree()) {
          manager->Request(gameObject());
          break;
        }
    } else {
      // Collected first: Remove sends workers back, which may change the crews.
      std::vector<Ref<ActorManagerBase>> holding;
      for (auto& m : managers)
        if (m && m->IsPending(job)) holding.push_back(m);
      for (auto& m : holding)
        if (ActorManagerBase* manager = m.get()) manager->Remove(gameObject());
    }
  }
}

REGISTER_TYPE(SupplyDemander) { t.Field("waitTime", &SupplyDemander::waitTime); }
