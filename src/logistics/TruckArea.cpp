/*
 * Sells products by the truckload with two coroutines: WatchRoutine polls the container, and
 * SaleRoutine drives the truck, pays and clears the load. _truckAvailable links them and keeps a
 * second sale from starting while one runs. LoadOntoTruck moves one product at a time and records
 * it in onTruck_, from which the sale later destroys the goods.
 */
#include "logistics/TruckArea.h"

#include <algorithm>

#include "economy/MoneyStackerGeneric.h"
#include "platform/log/Log.h"
#include "platform/tween/Tweens.h"

using Velmor::Engines::Dravik::Base::ProductContainerBase;
using Velmor::Engines::Dravik::Base::ProductItem;

REGISTER_TYPE(TruckArea) {
  t.Field("_truckAvailable", &TruckArea::_truckAvailable);
  t.Field("MoneyStackerGeneric", &TruckArea::MoneyStackerGeneric);
  t.Field("truckCapacity", &TruckArea::truckCapacity);
  t.Field("truck", &TruckArea::truck);
  t.Field("truckStartTransform", &TruckArea::truckStartTransform);
  t.Field("truckEndTransform", &TruckArea::truckEndTransform);
  t.Field("truckLoad", &TruckArea::truckLoad);
  t.Field("loadSpacing", &TruckArea::loadSpacing);
  t.Field("loadRowLength", &TruckArea::loadRowLength);
}

void TruckArea::Start() {
  _container = GetComponentInChildren<ProductContainerBase>(true);
  if (!_container) Log::Warning("[TRUCK] {0}: no product container below the area; nothing is sold", gameObject()->path());
  if (!MoneyStackerGeneric)
    Log::Warning("[TRUCK] {0}: no money pile; nothing is sold", gameObject()->path());
  if (truckCapacity < 1) {
    Log::Warning("[TRUCK] {0}: truckCapacity {1} is below 1; 8 is used", gameObject()->path(), truckCapacity);
    truckCapacity = 8;
  }
  StartCoroutine(WatchRoutine());
}

Routine TruckArea::WatchRoutine() {
  for (;;) {
    ProductContainerBase* load = _container.get();
    if (load && MoneyStackerGeneric && _truckAvailable && load->productCount() >= truckCapacity)
      StartCoroutine(SaleRoutine());
    co_await WaitForSeconds(kWatchSeconds);
  }
}

ProductItem* TruckArea::LoadOntoTruck(int place) {
  ProductContainerBase* load = _container.get();
  if (!load || load->productCount() == 0) return nullptr;
  ProductItem* item = load->UseProduct(load->productCount() - 1, gameObject());
  if (!item) return nullptr;
  // Recorded before the bed is looked for, so a product with no bed to ride on is still destroyed
  // at the end of the sale.
  onTruck_.emplace_back(item);
  Transform* bed = truckLoad ? truckLoad.get() : truck.get();
  if (!bed) return item;
  Transform* t = item->transform();
  // Ends a tween that may still be moving the item and would compete with the jump below.
  Tweens::Kill(t);
  t->SetParent(bed, true);
  int row = std::max(1, loadRowLength);
  // Column and row come from the running place: with 4 to a row, place 5 is column 1 of row 1, at
  // x 0.75 and z 0.9.
  Vec3 at{loadSpacing.x * static_cast<float>(place % row), 0, loadSpacing.z * static_cast<float>(place / row)};
  Tweens::LocalJump(t, at, 1.5f, 1, 0.3f);
  Tweens::LocalRotate(t, Quat::identity(), 0.3f);
  return item;
}

Routine TruckArea::SaleRoutine() {
  // 1. The truck sets out.
  _truckAvailable = false;
  if (Transform* t = truck.get(); t && truckEndTransform)
    outbound_ = Tweens::Move(t, truckEndTransform->position(), kDriveSeconds);
  Log::Info("[TRUCK] {0}: a truck leaves with {1} products", gameObject()->path(),
            _container ? _container->productCount() : 0);

  // 2. The payout, as long as the container holds products: a product's first instalment moves it onto the
  //    truck and stores its whole price, the second one only shows the rest of its bills.
  onTruck_.clear();
  const int price = kInstalment * kInstalmentsPerProduct;
  int loaded = 0;
  for (int i = 0;; ++i) {
    ::MoneyStackerGeneric* pile = MoneyStackerGeneric.get();
    if (i % kInstalmentsPerProduct == 0) {
      // The pile is tested first so that no product leaves the container unpaid. The loop ends
      // only here, on an even pass, so a paid product still gets its second pass.
      if (!pile || !LoadOntoTruck(loaded)) break;
      ++loaded;
      ++soldProducts_;
      pile->AddMoneyInInstalments(price, kInstalment);
    } else if (pile) {
      pile->ShowHeldBack(kInstalment);
    }
    co_await WaitForSeconds(kInstalmentSeconds);
  }

  // 3. The truck waits, then turns back; the products it took are delivered.
  co_await WaitForSeconds(kAfterPayoutSeconds);
  // With 8 products the turn comes 1.6 + 3 = 4.6 s after the start, before the 5 s outbound move
  // is over; left running, it would pull against the way back.
  outbound_.Kill();
  if (Transform* t = truck.get(); t && truckStartTransform)
    Tweens::Move(t, truckStartTransform->position(), kDriveSeconds);
  for (auto& item : onTruck_)
    if (ProductItem* p = item.get()) Destroy(p->gameObject());
  onTruck_.clear();

  // 4. The area takes the next load.
  co_await WaitForSeconds(kAfterReturnSeconds);
  _truckAvailable = true;
}
