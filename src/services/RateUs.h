#pragma once
// Asks the player once for a store rating through the in-app review dialog. The ad rules start it at the first
// moment an interstitial would be allowed; the stored key "user-rated" records that the dialog was launched.
#include <functional>

#include "platform/reflect/TypeRegistry.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Scene.h"

class RateUs : public Behaviour {
  REFLECT(RateUs, Behaviour)
 public:
  static constexpr const char* kUserRatedKey = "user-rated";
  // The store has "user-rated", whatever its value.
  static bool UserRated();
  // False (and nothing started) without a RateUs in the scene. While a flow runs, a new one is not started.
  static bool TriggerRateUs(std::function<void()> cb);
  static RateUs* instance();

  void Awake() override;
  void OnDestroy() override;

 private:
  Routine RateFlow(std::function<void()> cb);
  RoutineHandle flow_;
  bool noServiceSaid_ = false;
};
