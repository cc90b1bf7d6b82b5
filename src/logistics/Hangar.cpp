/*
 * Plays the game's ending as one coroutine that Start launches. The steps work on whatever
 * references are set, and a missing one costs its own step and a warning. Awake holds
 * interstitials before any of it runs. The waits pass even without a plane, so the routine still
 * reaches the scene reload, and EraseSavedGame travels there as a callback instead of being called
 * here.
 */
#include "logistics/Hangar.h"

#include "core/GameServices.h"
#include "core/GameSounds.h"
#include "platform/camera/CameraRig.h"
#include "platform/log/Log.h"
#include "platform/store/KeyValueStore.h"
#include "platform/tween/Tweens.h"
#include "services/SceneTransition.h"

REGISTER_TYPE(Hangar) {
  t.Field("vcam", &Hangar::vcam);
  t.Field("plane", &Hangar::plane);
  t.Field("animator", &Hangar::animator);
  t.Field("flightPos", &Hangar::flightPos);
}

// Inside the build, before the construction is reported: its interstitial is held already.
void Hangar::Awake() { GameServices::HoldInterstitials(true); }

void Hangar::Start() { StartCoroutine(TakeOffRoutine()); }

void Hangar::EraseSavedGame() {
  Log::Info("[HANGAR] The plane has left: the saved game is erased and a new game starts");
  Store::Get().DeleteAll();
}

Routine Hangar::TakeOffRoutine() {
  // 1. The doors.
  if (Animator* a = animator.get())
    a->SetTrigger("OpenDoor");
  else
    Log::Warning("[HANGAR] {0}: no animator; the doors stay shut", gameObject()->path());

  // 2. The view follows the plane.
  vcam = CameraRig::ActiveVirtualCamera();
  if (VirtualCamera* cam = vcam.get(); cam && plane) {
    cam->follow = plane->transform();
    Log::Info("[HANGAR] {0} follows the plane", cam->gameObject()->path());
  } else
    Log::Warning("[HANGAR] {0}: no live camera or no plane to follow", gameObject()->path());

  // 3. The flight.
  co_await WaitForSeconds(kBeforeTaxiSeconds);
  if (plane && flightPos) {
    GameSounds::Play("take_off");
    Transform* t = plane->transform();
    Tweens::Move(t, flightPos->position(), kFlightSeconds).SetEase(Ease::InSine);
    Tweens::Rotate(t, flightPos->rotation(), kFlightSeconds).SetEase(Ease::InSine);
  } else {
    Log::Warning("[HANGAR] {0}: no plane or no flightPos; the plane stays in", gameObject()->path());
  }

  // 4. The new game.
  co_await WaitForSeconds(kBeforeReloadSeconds);
  Log::Info("[HANGAR] The game starts again in {0} s", kReloadDelaySeconds);
  // Asked for 1.5 + 6 = 7.5 s after the start. With the 2 s delay the transition begins 8 s into
  // the 10 s flight, while the plane is still moving.
  SceneTransition::reload(kReloadDelaySeconds, &Hangar::EraseSavedGame);
}
