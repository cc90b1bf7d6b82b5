#pragma once
// A carrier's zone whose receiver stands elsewhere: the level's fuel drop zone lies on the forklift pad's
// drop area, beside the fuel station rather than inside it, and links to the station. The link passes every
// call on to `taker`; without a receiver there it takes nothing (a warning names the zone once).
#include "framework/base/transfer/IProductTaker.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

namespace Velmor::Engines::Dravik::Main {

class ProductTakerLink : public Behaviour, public Base::IProductTaker {
  REFLECT(ProductTakerLink, Behaviour)
 public:
  // A component that implements IProductTaker (in the level: "ref:/OilShop/GasStation#GasStation").
  Ref<Behaviour> taker;

  void Start() override;
  void toggleInteraction(bool open) override;
  bool IsTaking() override;
  bool HasRoomFor(Base::ProductItem& item) override;
  void Take(Base::ProductItem* item, GameObject* carrier) override;

 private:
  // The linked receiver, or null (warned once).
  Base::IProductTaker* Target();
  bool _warned = false;
};

}  // namespace Velmor::Engines::Dravik::Main
