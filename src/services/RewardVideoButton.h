#pragma once
// On a button that offers a reward for watching a video: the button stays greyed (not interactable) until a
// rewarded video is ready. The check asks the ad service at the end of the frame it starts and then once every
// real-time second (slow motion does not slow it) until a video is ready. Disabling the component ends the
// check and leaves the button interactable: a check that stopped never leaves a button greyed for good.
// The upgrade popups' rows and the forklift popup wait for a video themselves (they also test the balance).
#include "platform/reflect/TypeRegistry.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"

class RewardVideoButton : public Behaviour {
  REFLECT(RewardVideoButton, Behaviour)
 public:
  static constexpr float kPollSeconds = 1;  // real time between two asks

  Ref<Button> selfButton;
  RoutineHandle checkRewardedCoroutine;

  void OnEnable() override;
  void OnDisable() override;
  // Stops the running check (if any) and starts a new one.
  void restart();
  // restart() on every active RewardVideoButton of the scene.
  static void restartAll();

 private:
  Routine CheckRewarded();
};
