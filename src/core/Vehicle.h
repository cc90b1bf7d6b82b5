#pragma once
// What the core knows of a vehicle the player drives (the forklift, a driller): the two on-screen controls
// and who is driving. A vehicle class derives from IVehicle as well as from its component base, and the
// forklift registers itself in Vehicles while it exists, so GameManager's buttons reach it without
// knowing its class.
//
//   class Forklift : public Behaviour, public IVehicle { ... };
//   void Forklift::Awake() { Vehicles::forklift = this; }
//   void Forklift::OnDestroy() { Vehicles::Forget(this); }
#include "platform/object/Object.h"

class Transform;

class IVehicle {
 public:
  virtual ~IVehicle() = default;
  // Forward/reverse gear button.
  virtual void OnGearChangeButtonClicked() {}
  // Exit button: the player leaves the vehicle and gets the joystick back.
  virtual void Land() {}
  // Where the vehicle is: steering from code (scenarios, the bot) heads this transform while it is driven.
  virtual Transform* VehicleTransform() { return nullptr; }
};

class Vehicles {
 public:
  // The level's forklift, or null. Raw pointer: the forklift clears it in its OnDestroy.
  static inline IVehicle* forklift = nullptr;
  // The vehicle the player is driving right now, or null (set on entry, cleared on exit).
  static inline IVehicle* driven = nullptr;
  static void Forget(IVehicle* v) {
    if (forklift == v) forklift = nullptr;
    if (driven == v) driven = nullptr;
  }
  static void Reset() {
    forklift = nullptr;
    driven = nullptr;
  }
};
