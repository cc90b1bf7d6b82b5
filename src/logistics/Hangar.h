#pragma once
// The hangar, the last construction: the game's end. As soon as it stands (its component starts, in the frame
// after the build or at a load of a save that has it) the take-off runs:
//   1. the doors open (the animator's trigger "OpenDoor");
//   2. the camera shown now follows the plane;
//   3. 1.5 s later the plane taxis out and climbs to flightPos, turning to its rotation, over 10 s (in-sine);
//   4. 6 s later the scene transition reloads the level after 2 s (and its 0.5 s fade): the saved game is
//      erased at the load itself, once nothing of the old level writes any more, and a new game starts.
// No interstitial and no rate-us dialog covers the take-off: the hangar holds them from the moment it is
// built (the build's own "Construction" report included) until the load.
// The hangar never loads or saves anything of its own.
#include "framework/base/buildings/StorableBehaviour.h"
#include "framework/base/upgrades/IUpgradable.h"
#include "platform/anim/Animator.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/routine/Routine.h"

class Hangar : public Velmor::Engines::Dravik::Base::StorableBehaviour,
               public Velmor::Engines::Dravik::Base::IUpgradable {
  REFLECT(Hangar, StorableBehaviour)
 public:
  static constexpr float kBeforeTaxiSeconds = 1.5f;
  static constexpr float kFlightSeconds = 10;
  static constexpr float kBeforeReloadSeconds = 6;  // from the start of the flight
  static constexpr float kReloadDelaySeconds = 2;   // the scene transition's delay

  // The camera that follows the plane: the one shown when the take-off starts.
  Ref<VirtualCamera> vcam;
  Ref<GameObject> plane;
  Ref<Animator> animator;
  Ref<Transform> flightPos;

  void Awake() override;
  // Replaces the stored behaviour's start: nothing is loaded; the take-off begins.
  void Start() override;
  void Upgrade() override {}
  void LoadUpgrades() override {}

  // The one place a finished game's save is erased: every key of the store goes ("user-rated" too). Files
  // beside the save (settings, log, analytics) are not the store's and stay.
  static void EraseSavedGame();

 private:
  Routine TakeOffRoutine();
};
