#include "economy/CustomerCoffeeTableLifeCycle.h"

#include <algorithm>
#include <memory>

#include "core/SceneUtility.h"
#include "economy/CoffeeShop.h"
#include "economy/MoneyStackerGeneric.h"
#include "framework/main/products/SimpleProductContainerSequencer.h"
#include "platform/log/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/time/Time.h"
#include "platform/tween/Tweens.h"

using Velmor::Engines::Dravik::Base::ActorBase;
using Velmor::Engines::Dravik::Base::ListExtensions;
using Velmor::Engines::Dravik::Base::ProductContainerBase;
using Velmor::Engines::Dravik::Base::ProductDefinitionBase;
using Velmor::Engines::Dravik::Base::ProductItem;
using Velmor::Engines::Dravik::Main::ActorManager;
using Velmor::Engines::Dravik::Main::PricedProductDefinition;
using Velmor::Engines::Dravik::Main::ProductAllocater;
using Velmor::Engines::Dravik::Main::ProductContainer;
using Velmor::Engines::Dravik::Main::SimpleProductContainerSequencer;

REGISTER_TYPE(CustomerCoffeeTableLifeCycle) {
  t.Field("productProgressCanvas", &CustomerCoffeeTableLifeCycle::productProgressCanvas);
  t.Field("chairNode", &CustomerCoffeeTableLifeCycle::chairNode);
  t.Field("employeeNode", &CustomerCoffeeTableLifeCycle::employeeNode);
  t.Field("promotionDefinition", &CustomerCoffeeTableLifeCycle::promotionDefinition);
  t.Field("moneyPile", &CustomerCoffeeTableLifeCycle::moneyPile);
  t.Field("waitTimeOnTable", &CustomerCoffeeTableLifeCycle::waitTimeOnTable);
  t.Field("isAvailable", &CustomerCoffeeTableLifeCycle::isAvailable);
}

namespace {
void SetAgent(ActorBase* a, bool on) {
  if (NavMeshAgent* agent = a ? a->agent.get() : nullptr) agent->setEnabled(on);
}
}  // namespace

// --- the table -----------------------------------------------------------------------------------------

void CustomerCoffeeTableLifeCycle::Start() {
  ownerCoffeeShop = GetComponentInParent<CoffeeShop>(true);
  allocater = GetComponent<ProductAllocater>();
  container = GetComponent<ProductContainer>();
  if (!moneyPile) moneyPile = GetComponentInChildren<MoneyStackerGeneric>(true);
  const std::string where = gameObject()->path();
  if (!allocater || !container)
    Log::Warning("[COFFEE] {0}: a table needs a transfer zone and a plate on its object; it takes no customers", where);
  if (ProductAllocater* zone = allocater.get()) {
    productsMenu = zone->definitions;
    std::erase(productsMenu, nullptr);
    // Until an order is placed the table accepts nothing.
    zone->definitions.clear();
  }
  if (productsMenu.empty()) Log::Warning("[COFFEE] {0}: the table's menu is empty; it takes no customers", where);
  // The plate holds meals only: anything else would block it for good.
  if (ProductContainer* plate = container.get()) {
    std::vector<ProductItem*> foreign;
    for (auto& p : plate->products)
      if (ProductItem* item = p.get(); item && std::find(productsMenu.begin(), productsMenu.end(), item->definition) ==
                                                   productsMenu.end())
        foreign.push_back(item);
    for (ProductItem* item : foreign) {
      Log::Warning("[COFFEE] {0}: a {1} on the plate is not on the menu; it is cleared", where,
                   item->definition ? item->definition->name : std::string("product"));
      if (ProductItem* used = plate->UseProduct(item, nullptr)) Destroy(used->gameObject());
    }
  }
  if (!chairNode) Log::Warning("[COFFEE] {0}: no chairNode; customers sit at the table itself", where);
  HideOrder();
  started_ = true;
}

ActorManager* CustomerCoffeeTableLifeCycle::FindCrew() {
  if (ActorManager* crew = actorManager.get()) return crew;
  if (auto* shop = ownerShop.get()) actorManager = shop->GetComponentInChildren<ActorManager>(true);
  return actorManager.get();
}

bool CustomerCoffeeTableLifeCycle::IsRequesting() {
  return started_ && isAvailable && isActiveAndEnabled() && !productsMenu.empty() && allocater && container &&
         FindCrew();
}

void CustomerCoffeeTableLifeCycle::Begin(ActorBase* customer) {
  if (!customer) return;
  ActorManager* crew = FindCrew();
  if (!IsRequesting()) {
    // Nobody could serve it: the customer leaves at once instead of waiting for ever.
    Log::Warning("[COFFEE] {0}: a customer came to a table that cannot serve; it leaves", gameObject()->path());
    Destroy(customer->gameObject());
    return;
  }
  // A coffee shop gets its first waiter with its first customer (and remembers it gave it).
  if (CoffeeShop* shop = ownerCoffeeShop.get())
    shop->GiveFirstWaiter(crew);
  else if (std::none_of(crew->actors.begin(), crew->actors.end(), [](const Ref<ActorBase>& a) { return bool(a); }))
    crew->CreateActor();
  isAvailable = false;
  customer_ = customer;
  visit_ = StartCoroutine(VisitCR(customer));
}

bool CustomerCoffeeTableLifeCycle::RequestAlive() {
  ActorManager* crew = actorManager.get();
  auto* job = GetComponent<Velmor::Engines::Dravik::Base::ActorDemandJobBase>();
  if (!crew || !job) return false;
  if (crew->IsPending(job)) return true;
  return std::any_of(crew->actors.begin(), crew->actors.end(),
                     [job](const Ref<ActorBase>& a) { return a && a->demandJob.get() == job; });
}

void CustomerCoffeeTableLifeCycle::ShowOrder(ProductDefinitionBase* product) {
  if (auto* bubble = productProgressCanvas.get()) {
    bubble->SetProductDefiniton(product);
    bubble->gameObject()->SetActive(true);
  }
}

void CustomerCoffeeTableLifeCycle::HideOrder() {
  if (auto* bubble = productProgressCanvas.get()) bubble->gameObject()->SetActive(false);
}

void CustomerCoffeeTableLifeCycle::ConsumeMeal() {
  ProductContainer* plate = container.get();
  if (!plate) return;
  int price = 0;
  std::string meal;
  for (auto& p : plate->products)
    if (ProductItem* item = p.get()) {
      if (item->definition) meal += (meal.empty() ? "" : " and ") + item->definition->name;
      if (auto* priced = dynamic_cast<PricedProductDefinition*>(item->definition)) price += std::max(priced->price, 0);
    }
  plate->DestroyAllProducts();
  if (price <= 0) return;
  if (MoneyStackerGeneric* pile = moneyPile.get()) {
    pile->AddMoney(price);
    Log::Debug("[COFFEE] {0}: {1} eaten, {2} paid into the pile", gameObject()->path(), meal, price);
  } else
    Log::Warning("[COFFEE] {0}: no money pile at the table; a meal of {1} went unpaid", gameObject()->path(), price);
}

void CustomerCoffeeTableLifeCycle::AbandonVisit() {
  if (ProductAllocater* zone = allocater.get()) zone->definitions.clear();
  HideOrder();
  // Workers already on their way are sent back with what they carry; it serves the next order.
  // (Not while the shop is being taken down: its workers go with it.)
  if (ActorManager* crew = actorManager.get(); crew && crew->isActiveAndEnabled() && !crew->gameObject()->isPendingDestroy())
    crew->Remove(gameObject());
  orderedProduct = nullptr;
  customer_ = nullptr;
  isAvailable = true;
}

void CustomerCoffeeTableLifeCycle::OnDisable() {
  ActorLifeCycle::OnDisable();
  if (!customer_ && isAvailable) return;
  StopCoroutine(visit_);
  if (ActorBase* c = customer_.get()) Destroy(c->gameObject());
  AbandonVisit();
}

// --- the visit -----------------------------------------------------------------------------------------

Routine CustomerCoffeeTableLifeCycle::VisitCR(Ref<ActorBase> c) {
  // 1. Where it came from; a carrying place of its own.
  if (!c) {
    AbandonVisit();
    co_return;
  }
  const Vec3 exit = c->transform()->position();
  GameObject* body = c->gameObject();
  if (!body->GetComponent<SimpleProductContainerSequencer>()) body->AddComponent<SimpleProductContainerSequencer>();
  if (!body->GetComponent<ProductContainer>()) body->AddComponent<ProductContainer>();
  co_await WaitForEndOfFrame();
  if (!c) {
    AbandonVisit();
    co_return;
  }

  // 2. One item before its chest; to the chair.
  {
    auto* layout = c->gameObject()->GetComponent<SimpleProductContainerSequencer>();
    auto* hands = c->gameObject()->GetComponent<ProductContainer>();
    hands->setSequencer(layout);
    layout->setContainer(hands);
    layout->capactiy = kCarryCapacity;
    layout->offset = kCarryOffset;
    c->container = hands;
  }
  Transform* chair = chairNode.get();
  const Vec3 seat = chair ? chair->position() : transform()->position();
  const Quat pose = chair ? chair->rotation() : c->transform()->rotation();
  RoutineHandle walk = c->Walk(seat, "Walk", "Sit", true);
  co_await walk;
  if (!c) {
    AbandonVisit();
    co_return;
  }

  // 3. Sits down: off the navigation mesh, onto the chair's pose.
  SetAgent(c.get(), false);
  Tweens::Move(c->transform(), seat, kSitDuration);
  auto turned = std::make_shared<bool>(false);
  Tweens::Rotate(c->transform(), pose, kSitDuration).OnComplete([turned] { *turned = true; });
  co_await WaitUntil([turned, c] { return *turned || !c; });
  if (!c) {
    AbandonVisit();
    co_return;
  }

  // 4. Orders. A meal already on the plate (brought for a customer who left, or kept over a restart) is
  // eaten first, so nothing brought is ever wasted.
  Ref<ProductContainer> plate = container;
  orderedProduct = nullptr;
  for (ProductDefinitionBase* d : productsMenu)
    if (plate && plate->HasProduct(d)) {
      orderedProduct = d;
      break;
    }
  if (!orderedProduct) orderedProduct = ListExtensions::GetRandom(productsMenu);
  ProductDefinitionBase* order = orderedProduct;
  ShowOrder(order);
  if (ActorManager* crew = FindCrew()) crew->Request(gameObject());
  if (ProductAllocater* zone = allocater.get()) zone->definitions = {order};
  auto served = [plate, order] { return !plate || plate->HasProduct(order); };
  // The crew asks once; its pool drops old requests when it is busy and a worker who finds no stock is
  // released without asking again. So while the customer waits, the table asks again each second when the
  // crew has its request neither pending nor in hand.
  while (!served()) {
    if (!RequestAlive())
      if (ActorManager* crew = FindCrew()) crew->Request(gameObject());
    const double until = Time::timePrecise() + kRequestInterval;
    co_await WaitUntil([served, c, until] { return served() || !c || Time::timePrecise() >= until - 1e-6; });
    if (!c) {
      AbandonVisit();
      co_return;
    }
  }

  // 5. Eats.
  if (ProductAllocater* zone = allocater.get()) zone->definitions.clear();
  HideOrder();
  co_await WaitForSeconds(waitTimeOnTable);
  if (!c) {
    AbandonVisit();
    co_return;
  }

  // 6. Stands up: the plate is cleared and paid for in the same frame; the table is free at once.
  ConsumeMeal();
  SetAgent(c.get(), true);
  orderedProduct = nullptr;
  customer_ = nullptr;
  isAvailable = true;
  Ref<ProductAllocater> shelf;
  if (CoffeeShop* shop = ownerCoffeeShop.get()) shelf = shop->promotionShelf;
  c->SetCoroutine(LeaveCR(c, shelf, promotionDefinition, exit), true);
}

Routine CustomerCoffeeTableLifeCycle::LeaveCR(Ref<ActorBase> c, Ref<ProductAllocater> shelf,
                                              ProductDefinitionBase* promotion, Vec3 exit) {
  if (!c) co_return;
  // 6. To the promotion shelf.
  if (ProductAllocater* zone = shelf.get()) {
    Transform* at = zone->demandJob ? zone->demandJob->WalkTransform() : nullptr;
    Vec3 stand = at ? at->position() : zone->transform()->position();
    RoutineHandle walk = c->Walk(stand, "Walk", "Idle", false);
    co_await walk;
    if (!c) co_return;
  }
  // 7. A promotional product if an unreserved one is there. Two customers may stand here for the last one:
  // whoever does not get it stops waiting once none is left.
  if (ProductAllocater* zone = shelf.get(); zone && promotion && zone->container && zone->container->HasProduct(promotion)) {
    zone->Activate(c->gameObject());
    Ref<ProductContainerBase> stock = zone->container;
    auto done = [c, shelf, stock, promotion] {
      ProductContainerBase* hands = c ? c->container.get() : nullptr;
      return !c || !shelf || !stock || !hands || hands->productCount() > 0 || !stock->HasProduct(promotion);
    };
    co_await WaitUntil(done);
    if (!c) co_return;
    if (ProductAllocater* still = shelf.get()) still->Deactivate(c->gameObject());
  }
  co_await WaitForSeconds(kShelfPause);
  if (!c) co_return;
  // 8. Out the way it came; 9. gone.
  RoutineHandle out = c->Walk(exit, "Walk", "Idle", false);
  co_await out;
  if (ActorBase* a = c.get()) Destroy(a->gameObject());
}
