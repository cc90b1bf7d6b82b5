#pragma once
// A pallet: a product item whose object carries this component and, among its children, the container of its
// barrels. Pallets sit in the stacks at the outputs and on the forklift's forks.
#include "framework/base/products/ProductDefinitionBase.h"
#include "framework/main/products/ProductContainer.h"
#include "platform/routine/Routine.h"

// What owns a stack of pallets and must hear when the forklift takes one from it: an output machine, the
// tire factory, the plastic arm. Told before the pallet leaves the stack.
class IPalletteOwner {
 public:
  virtual ~IPalletteOwner() = default;
  virtual void PalletteGrabbedCallback(int barrelOnPallette) = 0;
  // The forks took one barrel off the top pallet (output machines count their stored barrels).
  virtual void BarrelTakenOff() {}
};

class Pallette : public Behaviour {
  REFLECT(Pallette, Behaviour)
 public:
  Velmor::Engines::Dravik::Main::ProductDefinition* barrelDefinition = nullptr;
  // The first product container among the pallet's children: its barrels.
  Ref<Velmor::Engines::Dravik::Main::ProductContainer> BarrelContainer;
  // The pallet counts as full at this many barrels.
  int barrelCapacity = 12;
  // Places promised in addition to the barrels present.
  int reservedBarrel = 0;

  void Awake() override;
  void OnTriggerEnter(Collider& other) override;

  int barrelCount();
  // Barrels present plus places promised are below barrelCapacity.
  bool Available();
  void ReserveBarrelSpace(int number) { reservedBarrel += number; }
  void UnReserveBarrelSpace(int number) { reservedBarrel -= number; }
  // The forklift is about to take this pallet: tells the stack's owner above it.
  virtual void PalletteGrabbed();

  // A stack of pallets (an output's container): its last pallet, or null.
  static Pallette* LastIn(Velmor::Engines::Dravik::Main::ProductContainer* stack);
  // A new empty pallet of `definition` at the end of the stack, pulled in by `owner`; null (and a warning when
  // the template has no Pallette) when none could be made.
  static Pallette* AddEmptyTo(Velmor::Engines::Dravik::Main::ProductContainer* stack,
                              Velmor::Engines::Dravik::Main::ProductDefinition* definition, GameObject* owner);

 protected:
  // Runs when the pallet's volume enters a trigger; a plain pallet does nothing.
  virtual Routine TriggerEnterRoutine(Ref<GameObject> zone);
};

// A pallet of the plastic line: its capacity sign shrinks away when it is taken, and dropped in a
// "DropZonePlastic" it hands over its items one by one and then goes.
class PlasticPallette : public Pallette {
  REFLECT(PlasticPallette, Pallette)
 public:
  // The plastic arm that owns this pallet.
  Ref<Behaviour> roboticArmPlastic;

  void PalletteGrabbed() override;

 protected:
  Routine TriggerEnterRoutine(Ref<GameObject> zone) override;

 private:
  bool _dropping = false;  // handing over its rolls: a second zone it touches meanwhile is ignored
};
