/*
 * Runs one routine per carrier in a transfer zone. Awake gathers the zone's components and the
 * shop's crews, so it has to come before Activate, which starts a carrier's routine and records it
 * in containersDict; Deactivate stops it through that record. In each cycle PlanCycle picks a
 * move, the routine waits the planned time, and Execute then looks at the containers again,
 * because the routines of several carriers share one stock and can change it during the wait.
 */
#include "framework/base/transfer/ProductAllocaterBase.h"

#include <algorithm>

#include "core/Lazy.h"
#include "core/Refusal.h"
#include "core/SceneUtility.h"
#include "framework/base/actors/ActorBase.h"
#include "framework/base/actors/ActorRoleMarkers.h"
#include "framework/base/actors/Player.h"
#include "framework/base/buildings/ShopBase.h"

namespace Velmor::Engines::Dravik::Base {

namespace {
// Null entries in the manager's list are skipped, so a null in `kinds` never counts as a match; an
// empty list on either side gives false.
bool CarriesAny(ActorManagerBase* manager, const std::vector<ProductDefinitionBase*>& kinds) {
  for (ProductDefinitionBase* k : manager->productDefinitions)
    if (k && std::find(kinds.begin(), kinds.end(), k) != kinds.end()) return true;
  return false;
}
// The topmost item of the kind that nobody has reserved: HasProduct counts only those, so the hand-over
// must take one of them, not a reserved item a worker is about to collect.
ProductItem* TopUnreserved(ProductContainerBase* c, ProductDefinitionBase* kind) {
  // The test decrements before the body runs: with 3 products i takes 2, 1, 0, and an empty
  // container skips the loop without the unsigned index wrapping.
  for (size_t i = c->products.size(); i-- > 0;) {
    ProductItem* item = c->products[i].get();
    if (item && item->definition == kind && !item->reservedFor) return item;
  }
  return nullptr;
}
}  // namespace

void ProductAllocaterBase::Awake() {
  container = GetComponent<ProductContainerBase>();
  demandJob = GetComponent<ActorDemandJobBase>();
  supplyJob = GetComponent<ActorSupplyJobBase>();
  productProgressCanvas = GetComponentInChildren<ProductProgressCanvasBase>(true);
  if (ProductProgressCanvasBase* canvas = productProgressCanvas.get(); canvas && !definitions.empty() && definitions[0])
    canvas->SetProductDefiniton(definitions[0]);

  // A zone with no ShopBase above it keeps an empty list: it enters no crew's pool, and Execute
  // has no crew to notify when the stock fills.
  actorManagers.clear();
  if (ShopBase* shop = GetComponentInParent<ShopBase>())
    for (ActorManagerBase* m : shop->GetComponentsInChildren<ActorManagerBase>())
      if (CarriesAny(m, definitions)) actorManagers.emplace_back(m);

  // The crews learn about this outlet.
  if (ActorSupplyJobBase* job = supplyJob.get())
    for (auto& m : actorManagers) {
      auto& pool = m->supplyJobsPool;
      // Compared by identity, so a job already in the pool is not entered twice.
      if (std::none_of(pool.begin(), pool.end(), [job](const Ref<ActorSupplyJobBase>& r) { return r.get() == job; }))
        pool.emplace_back(job);
    }
}

void ProductAllocaterBase::OnDestroy() {
  // Routines hosted by actors would outlive the zone they run for.
  for (auto& entry : containersDict)
    if (entry.host.get() != this) Stop(entry);
  containersDict.clear();
}

// The pointer reaches into the vector and holds only until the next push_back or erase, so callers
// stop the entry through it first and erase afterwards.
ProductAllocaterBase::Interaction* ProductAllocaterBase::FindInteraction(ProductContainerBase* _carrier) {
  for (auto& entry : containersDict)
    if (entry.carrier.get() == _carrier) return &entry;
  return nullptr;
}

// A host that is already gone is skipped; the entry stays in the list for the caller to remove.
void ProductAllocaterBase::Stop(Interaction& entry) {
  if (Behaviour* host = entry.host.get()) host->StopCoroutine(entry.routine);
}

void ProductAllocaterBase::Activate(GameObject* _interactor) {
  ProductContainerBase* carrier = _interactor ? _interactor->GetComponent<ProductContainerBase>() : nullptr;
  if (!carrier) return;
  // Carriers destroyed while being served leave their entries behind.
  std::erase_if(containersDict, [](const Interaction& e) { return !e.carrier; });
  // A second Activate without a Deactivate: only the newer routine may run, or the older one could never be
  // stopped again.
  if (Interaction* old = FindInteraction(carrier)) {
    Stop(*old);
    std::erase_if(containersDict, [carrier](const Interaction& e) { return e.carrier.get() == carrier; });
  }
  // An actor hosts its own routine, any other carrier's runs on the zone. The host is stored
  // beside the handle because the stop must go to the behaviour that started the routine.
  Behaviour* host = _interactor->GetComponent<ActorBase>();
  if (!host) host = this;
  RoutineHandle routine = host->StartCoroutine(InteractionCR(Ref<GameObject>(_interactor)));
  containersDict.push_back({carrier, routine, host});
}

void ProductAllocaterBase::Deactivate(GameObject* _interactor) {
  ProductContainerBase* carrier = _interactor ? _interactor->GetComponent<ProductContainerBase>() : nullptr;
  if (!carrier) return;
  Interaction* entry = FindInteraction(carrier);
  if (!entry) return;
  if (ProductProgressCanvasBase* canvas = productProgressCanvas.get()) canvas->StopProgress(carrier->gameObject(), true);
  Stop(*entry);
  std::erase_if(containersDict, [carrier](const Interaction& e) { return e.carrier.get() == carrier; });
}

// The markers count only in a zone with both jobs; otherwise the result is 0 and PlanCycle goes by
// the job that exists. An unmarked carrier in a two-job zone also gets 0 and may both give and
// take. With both markers the demander wins, being tested first.
int ProductAllocaterBase::Role(GameObject* _interactor) const {
  if (!demandJob || !supplyJob) return 0;
  if (_interactor->GetComponent<DemanderActorBase>()) return +1;
  if (_interactor->GetComponent<SupplierActorBase>()) return -1;
  return 0;
}

// Moves no item itself. Taking from the carrier is tried first and giving only if nothing can be
// taken, so an unmarked carrier in a two-job zone delivers what it holds before it is served.
ProductAllocaterBase::Plan ProductAllocaterBase::PlanCycle(GameObject* _interactor, ProductContainerBase* _carrier) {
  Plan plan;
  const int role = Role(_interactor);
  ProductContainerBase* stock = container.get();

  const bool takes = role == -1 || (role == 0 && demandJob);
  // Room matters only to a zone with its own container; without one the taken item is destroyed.
  if (takes && (!stock || stock->Available())) {
    for (ProductDefinitionBase* kind : definitions) {
      if (!kind || !_carrier->HasProduct(kind)) continue;
      plan.move = stock ? Move::Intake : Move::Destroy;
      plan.kind = kind;
      plan.wait = demandDuration;
      // Progress is keyed by the receiving side: the stock, or the zone itself without one, here,
      // and the carrier for the giving moves below.
      plan.progressKey = stock ? stock->gameObject() : gameObject();
      return plan;
    }
  }

  const bool gives = role == +1 || (role == 0 && supplyJob);
  if (!gives) return plan;
  if (!_carrier->Available()) {
    // The player's hands are full where there is something to take: its figure shakes (not the body, which
    // the physics turns).
    Player* p = Lazy::player.get();
    // A stock that is empty gives no signal, as nothing is being refused. The plan stays None, so
    // this is tested again after every interactDuration while the player stays.
    if (p && _interactor == p->gameObject() && (!stock || stock->productCount() > 0))
      Refusal::Signal(p->transform()->Find("Model"), this);
    return plan;
  }
  if (!stock) {
    if (definitions.empty()) return plan;
    ProductDefinitionBase* kind = ListExtensions::GetRandom(definitions);
    if (!kind) return plan;
    plan.move = Move::Create;
    plan.kind = kind;
  } else {
    // List order is the priority: with definitions A, B and a stock holding only B, A is passed
    // over and B is given.
    auto it = std::find_if(definitions.begin(), definitions.end(),
                           [stock](ProductDefinitionBase* k) { return k && stock->HasProduct(k); });
    if (it == definitions.end()) return plan;
    plan.move = Move::Outlet;
    plan.kind = *it;
  }
  plan.wait = supplyDuration;
  plan.progressKey = _carrier->gameObject();
  return plan;
}

// The plan is as old as its wait, so the item is looked up afresh here instead of being remembered
// in the plan. A carrier destroyed meanwhile arrives as null.
void ProductAllocaterBase::Execute(const Plan& plan, GameObject* _interactor, ProductContainerBase* _carrier) {
  if (!_carrier) return;
  ProductContainerBase* stock = container.get();
  switch (plan.move) {
    case Move::None:
      return;
    case Move::Destroy:
      // Another carrier's routine may have emptied the carrier during the wait.
      if (ProductItem* item = _carrier->UseProduct(TopUnreserved(_carrier, plan.kind), nullptr))
        ::Destroy(item->gameObject());
      return;
    case Move::Intake: {
      // Another carrier served at the same time (the player beside a worker) may have filled it meanwhile.
      if (!stock || !stock->Available()) return;
      ProductItem* item = _carrier->UseProduct(TopUnreserved(_carrier, plan.kind), stock->gameObject());
      if (!item) return;
      stock->Pull(item, _interactor);
      // Workers still heading here with deliveries are released.
      if (!stock->Available())
        for (auto& m : actorManagers)
          if (ActorManagerBase* manager = m.get()) manager->Remove(gameObject());
      return;
    }
    case Move::Create:
      if (ProductItem* item = plan.kind->Generate(transform())) _carrier->Pull(item, nullptr);
      return;
    case Move::Outlet: {
      if (!stock) return;
      if (ProductItem* item = stock->UseProduct(TopUnreserved(stock, plan.kind), _carrier->gameObject()))
        _carrier->Pull(item, _interactor);
      return;
    }
  }
}

Routine ProductAllocaterBase::InteractionCR(Ref<GameObject> _interactor) {
  for (;;) {
    GameObject* who = _interactor.get();
    if (!who) co_return;  // the carrier is gone; nobody is left to serve
    // Held as a Ref, not a raw pointer, because the container can be destroyed while the routine
    // is suspended below.
    Ref<ProductContainerBase> carrier = who->GetComponent<ProductContainerBase>();
    Plan plan;
    if (carrier) plan = PlanCycle(who, carrier.get());
    if (plan.move != Move::None) {
      if (ProductProgressCanvasBase* canvas = productProgressCanvas.get())
        canvas->StartProgress(plan.progressKey.get(), plan.wait);
      co_await WaitForSeconds(plan.wait);
      Execute(plan, _interactor.get(), carrier.get());
    }
    // The pause also follows a cycle without a move; otherwise the endless loop would spin without
    // suspending. With the default durations a cycle that moves an item takes 0.3 + 0.3 = 0.6 s,
    // an idle one 0.3 s.
    co_await WaitForSeconds(interactDuration);
  }
}

}  // namespace Velmor::Engines::Dravik::Base

using Velmor::Engines::Dravik::Base::ProductAllocaterBase;
// Only the settings are registered; Awake finds the component references and Activate fills
// containersDict.
REGISTER_TYPE(ProductAllocaterBase) {
  t.Field("definitions", &ProductAllocaterBase::definitions);
  t.Field("demandDuration", &ProductAllocaterBase::demandDuration);
  t.Field("supplyDuration", &ProductAllocaterBase::supplyDuration);
  t.Field("interactDuration", &ProductAllocaterBase::interactDuration);
}
