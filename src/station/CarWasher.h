#pragma once
// The car wash: once built, every car entering the station stands in it for 3 s and pays 25 into its pile.
#include "platform/reflect/TypeRegistry.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Scene.h"

class Animator;
class GasStation;
class MoneyStackerGeneric;
class ParticleSystem;

class CarWasher : public Behaviour {
  REFLECT(CarWasher, Behaviour)
 public:
  static constexpr int kPaymentPerWash = 25;
  static constexpr float kWashSeconds = 3;

  Ref<GasStation> RegisteredStation;
  Ref<Animator> washerAnimator;  // trigger "Wash"
  Ref<ParticleSystem> effects;
  Ref<MoneyStackerGeneric> money;

  void Start() override;
  void Wash();
  void StopWash();
  Routine RegisterCR();
};
