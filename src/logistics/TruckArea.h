#pragma once
// The truck sale point. Products are stacked into the area's container (by the player or workers through the
// area's intake, by the forks through the container as their receiver); once it holds a truckload and the truck
// is in, the truck drives off with the load and the sale is paid into the money pile beside it.
//
// A sale, told as the routine runs it (times from the moment the sale starts):
//   1. the truck sets out (a 5 s move to truckEndTransform);
//   2. the payout: two instalments of 125 per product, one every 0.1 s, for as long as the container holds
//      products (so products stacked during the payout are paid too; a load of 8 pays 2000 in 1.6 s). In the
//      frame of a product's first instalment the product leaves the container for the truck and its whole 250
//      goes into the pile's stored amount: at every frame the save holds each product either in the container
//      or paid, never both, never half paid;
//   3. 3 s after the last instalment the truck turns back (the first move is stopped) and the products it
//      took are gone; what was stacked after the payout stays for the next load;
//   4. 5 s later the area takes the next load (a load of n blocks the area for 0.2 n + 8 s).
// The area stores nothing of its own: the container and the pile store themselves, and a sale cut short by
// quitting is simply not finished.
#include <vector>

#include "framework/base/products/ProductContainerBase.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Tween.h"

class MoneyStackerGeneric;

class TruckArea : public Behaviour {
  REFLECT(TruckArea, Behaviour)
 public:
  static constexpr float kWatchSeconds = 1;       // how often the area looks for a full load
  static constexpr float kDriveSeconds = 5;       // each way
  static constexpr int kInstalment = 125;         // money per instalment
  static constexpr int kInstalmentsPerProduct = 2;
  static constexpr float kInstalmentSeconds = 0.1f;
  static constexpr float kAfterPayoutSeconds = 3;  // from the last instalment to the turn back
  static constexpr float kAfterReturnSeconds = 5;  // from the turn back to the next load

  // Found at start: the first product container below the area.
  Ref<Velmor::Engines::Dravik::Base::ProductContainerBase> _container;
  // False while a sale runs.
  bool _truckAvailable = true;
  Ref<::MoneyStackerGeneric> MoneyStackerGeneric;
  int truckCapacity = 8;  // products per truckload [Limit: >= 1]
  Ref<Transform> truck;
  Ref<Transform> truckStartTransform;  // the loading place
  Ref<Transform> truckEndTransform;    // where the truck drives to
  // Where the sold products ride on the truck (the truck itself when unset), in rows of loadRowLength:
  // loadSpacing.x apart along a row, loadSpacing.z from one row to the next (local units).
  Ref<Transform> truckLoad;
  Vec3 loadSpacing{0.75f, 0, 0.9f};
  int loadRowLength = 4;  // [Limit: >= 1]

  void Start() override;

  // Products sold by every sale of this area since the level loaded (for tests, scenarios and the bot).
  int soldProducts() const { return soldProducts_; }

 private:
  Routine WatchRoutine();
  Routine SaleRoutine();
  // Takes the top product off the container and puts it on the truck; null when the container is empty.
  Velmor::Engines::Dravik::Base::ProductItem* LoadOntoTruck(int place);

  std::vector<Ref<Velmor::Engines::Dravik::Base::ProductItem>> onTruck_;
  int soldProducts_ = 0;
  Tween outbound_;
};
