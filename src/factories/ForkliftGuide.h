#pragma once
// Tells the guidance arrow (core/MoneySources.h) about the forklift's work: with a loaded pallet waiting at an
// output machine whose barrels a drop zone's receiver takes now (IProductTaker::IsTaking: the fuel station while
// its tank is not full), walk into the forklift
// (hint "Drive the forklift to the loaded pallet"), then, driving, to the machine's approach point (so that the
// forks, not the body, meet the stack: straight at the pallet the forklift drove into the machine) and from there
// into its pallet stack; with a pallet
// on the forks, to the drop zone for its barrels ("GasDropZone" for fuel, "DropZone" for the rest). The hint is
// done the first time the forks lift a pallet with the player driving. On the forklift's object.
#include "core/MoneySources.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

class ForkliftGuide : public Behaviour, public IMoneySource {
  REFLECT(ForkliftGuide, Behaviour)
 public:
  static constexpr const char* kHint = "Drive the forklift to the loaded pallet";
  // Barrels on a bottom pallet that make the trip worth it.
  int worthBarrels = 6;  // [Limit: >= 1]

  // Within this of the approach point the way goes on into the stack.
  static constexpr float kApproachReached = 1.5f;

  void Update() override;
  bool MoneyOfferNow(MoneyOffer& out) override;

 private:
  Ref<GameObject> approached_;  // the machine whose approach point the forklift has reached on this trip
};
