#pragma once
// A fuel pump. The car that stops at it waits until somebody takes the gun from its holder and plugs it
// into the car; the pump then fills the car by itself from the station's tank, pays the car's fixed price
// into its money pile and the gun goes back to the holder. With the tank empty it shows a spinning sign
// and the car waits, half filled, until oil arrives. The player takes and plugs the gun by walking
// through two trigger volumes (PumpTrigger); pump attendants do the same.
#include <vector>

#include "core/MoneySources.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Scene.h"

class Animator;
class CustomerCar;
class GasStation;
class MoneyStackerGeneric;
class PumpTrigger;
class SplinePath;

class Pump : public Behaviour, public IMoneySource {
  REFLECT(Pump, Behaviour)
 public:
  static constexpr int kPaymentPerCar = 125;

  Ref<CustomerCar> waitingCar;  // standing at the pump, not yet full
  Ref<MoneyStackerGeneric> moneyStacker;
  float AmountToFillACar = 20;    // oil, from empty to full
  float PumpTimeInSeconds = 10;  // from empty to full
  Ref<GameObject> PumpGun;
  Ref<Transform> PumpGunCarPlug;      // where the plugged gun sits, at the car's filler
  Ref<Transform> PumpGunFueltankPlug;  // the gun's holder
  Ref<GameObject> OilIndicator;        // the no-oil sign
  Ref<Animator> PumpAnimator;          // bool "IsWorking"
  Ref<PumpTrigger> EmployeePickPoint;
  Ref<PumpTrigger> EmployeePlugPoint;
  Ref<SplinePath> enterPath;
  Ref<SplinePath> exitPath;
  std::vector<Ref<CustomerCar>> RegisteredCars;  // chose this pump and have not left it
  RoutineHandle noOilRoutine;
  Ref<GasStation> RegisteredStation;
  bool IsPumpGunFree = true;
  bool IsPumpGunPlugged = false;

  // How long a car waits with its gun in the holder before the guide sends the player: an attendant, when there is
  // one, takes the gun within a second.
  static constexpr float kUnservedSeconds = 1.5f;
  static constexpr const char* kGunHint = "Take the pump gun to the car";

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  // A car nobody serves: the blue mark (the gun), or the green one while the player carries the gun.
  bool MoneyOfferNow(MoneyOffer& out) override;

  // A car waits, the gun lies in its holder and the station has oil.
  bool IsAvailable();
  bool HasWaitingCar() const { return static_cast<bool>(waitingCar); }
  bool IsRegistered() const { return static_cast<bool>(RegisteredStation); }
  // The gun is in somebody's hand.
  bool IsPumpGunCarried() const { return !IsPumpGunFree && !IsPumpGunPlugged; }

  // Back to the holder over 0.5 s; free once there.
  void DropPumpGun();
  void OnPluggedToCar();
  Routine PumpIt();
  void StartNoOilAnimation();
  void StopNoOilAnimation();
  Routine NoOilAnimationCR();
  // Finds the station, registers with it, then takes the gun back from a player who walks away with it.
  Routine RegisterCR();
 private:
  float unservedFor_ = 0;  // seconds the waiting car's gun has lain in the holder
};
