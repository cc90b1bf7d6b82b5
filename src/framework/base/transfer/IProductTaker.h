#pragma once
// A receiver of products from a carrier that comes to its zone: the fuel station (fuel barrels off the forks),
// the tire factory (green barrels), a drop zone's container (barrels and tires off the forks), the truck's
// loading dock (its container); the harbour is not built yet and takes its products the same way.
//
// The carrier decides what it hands over (its own kinds per zone) and in which order:
//   1. toggleInteraction(true) when it comes; IsTaking() before it starts (and, at some zones, before each load);
//   2. for each item: HasRoomFor(item), then it takes the item off its own container and calls Take;
//   3. toggleInteraction(false) when it leaves.
// A receiver may go away between two items; the carrier holds a Ref to the receiver's component and asks again.
class GameObject;

namespace Velmor::Engines::Dravik::Base {

class ProductItem;

class IProductTaker {
 public:
  virtual ~IProductTaker() = default;
  // A carrier comes into the zone (true) or leaves it (false): a factory opens or closes its doors.
  virtual void toggleInteraction(bool open) { (void)open; }
  // Takes anything at all at the moment (the station: its tank is not full).
  virtual bool IsTaking() { return true; }
  // Room for `item` now (the station: the oil of a whole barrel fits).
  virtual bool HasRoomFor(ProductItem& item) = 0;
  // Takes `item`, already off the carrier's container; `carrier` is the carrier's object.
  virtual void Take(ProductItem* item, GameObject* carrier) = 0;
};

}  // namespace Velmor::Engines::Dravik::Base
