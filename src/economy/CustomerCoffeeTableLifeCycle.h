#pragma once
// A coffee table and the visit of the customer sitting at it: the customer walks to the chair and sits,
// orders a random product of the table's menu (shown in the order bubble), a worker of the shop's crew brings
// it onto the plate, the customer eats for waitTimeOnTable seconds, stands up (the meal is paid into the
// table's money pile and the table is free again), takes a promotional product from the shop's shelf if one is
// there, walks back out and is gone. See docs/coffee-shop.md.
//
// The table object also carries the plate (a ProductContainer), its transfer zone (a ProductAllocater, whose
// kinds are the menu in the level file and, during a visit, the one ordered product) and an ActorDemandJob
// (the request the crew serves).
#include <vector>

#include "framework/base/buildings/ProductCanvasBase.h"
#include "framework/main/actors/ActorLifeCycle.h"
#include "framework/main/actors/ActorManager.h"
#include "framework/main/products/ProductContainer.h"
#include "framework/main/transfer/ProductAllocater.h"
#include "platform/routine/Routine.h"

class CoffeeShop;
class MoneyStackerGeneric;

class CustomerCoffeeTableLifeCycle : public Velmor::Engines::Dravik::Main::ActorLifeCycle {
  REFLECT(CustomerCoffeeTableLifeCycle, ActorLifeCycle)
 public:
  // Where the customer's carried item sits: one item, before its chest.
  static constexpr int kCarryCapacity = 1;
  static constexpr Vec3 kCarryOffset{0, 1.142f, 0.361f};
  // Seconds to slide onto the chair and turn to its pose; seconds at the promotion shelf.
  static constexpr float kSitDuration = 0.2f;
  static constexpr float kShelfPause = 0.2f;
  // While a customer waits, how often the table checks that the crew still has its request.
  static constexpr float kRequestInterval = 1.0f;

  // Scene configuration.
  Ref<Velmor::Engines::Dravik::Base::ProductProgressCanvasBase> productProgressCanvas;  // the order bubble
  Ref<Transform> chairNode;     // where the customer sits (position and rotation)
  Ref<Transform> employeeNode;  // where a waiter would stand; nothing depends on it
  Velmor::Engines::Dravik::Base::ProductDefinitionBase* promotionDefinition = nullptr;
  // The pile the meals are paid into (the game's own rule: a visit earns its product's price).
  Ref<MoneyStackerGeneric> moneyPile;
  float waitTimeOnTable = 2.0f;  // seconds of eating [Limit: >= 0]

  // Found at start (the crew at each visit).
  Ref<CoffeeShop> ownerCoffeeShop;
  Ref<Velmor::Engines::Dravik::Main::ActorManager> actorManager;
  Ref<Velmor::Engines::Dravik::Main::ProductAllocater> allocater;
  Ref<Velmor::Engines::Dravik::Main::ProductContainer> container;

  // Live state.
  bool isAvailable = true;
  Velmor::Engines::Dravik::Base::ProductDefinitionBase* orderedProduct = nullptr;
  std::vector<Velmor::Engines::Dravik::Base::ProductDefinitionBase*> productsMenu;

  void Start() override;  // the table's start: finds its parts, takes the menu, hides the bubble
  // Also ends a visit in progress: a table switched off mid-visit is free again when it comes back.
  void OnDisable() override;
  // Free, started, with a menu and a crew to serve it.
  bool IsRequesting() override;
  void Begin(Velmor::Engines::Dravik::Base::ActorBase* customer) override;

  // From the chair on, run on the customer (with its carrying place): the promotion shelf (a product if one is there; 0.2 s either way),
  // the walk back to where it came from, and gone. Hosted by the customer, so a table switched off meanwhile
  // does not leave it standing.
  static Routine LeaveCR(Ref<Velmor::Engines::Dravik::Base::ActorBase> customer,
                         Ref<Velmor::Engines::Dravik::Main::ProductAllocater> shelf,
                         Velmor::Engines::Dravik::Base::ProductDefinitionBase* promotion, Vec3 exit);

  // The customer being served; null between visits.
  Velmor::Engines::Dravik::Base::ActorBase* customer() const { return customer_.get(); }

 protected:
  Routine VisitCR(Ref<Velmor::Engines::Dravik::Base::ActorBase> customer);
  // The first crew under the shop.
  Velmor::Engines::Dravik::Main::ActorManager* FindCrew();
  // Whether the crew has the table's request pending or a worker holds it.
  bool RequestAlive();
  void ShowOrder(Velmor::Engines::Dravik::Base::ProductDefinitionBase* product);
  void HideOrder();
  // The meal is eaten: the plate is emptied and its price paid, in one frame.
  void ConsumeMeal();
  // Ends the visit before the customer stood up (the customer is gone, or the table is switched off): the
  // order is called off and the table is free. The plate keeps what was brought: the next customer eats it.
  void AbandonVisit();

 private:
  Ref<Velmor::Engines::Dravik::Base::ActorBase> customer_;
  RoutineHandle visit_;
  bool started_ = false;
};
