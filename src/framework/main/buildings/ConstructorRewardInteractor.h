#pragma once
// A build zone unlocked by a rewarded video. Standing in it fills a ring (after startOffsetDuration, over
// duration seconds); when the ring is full a rewarded video is requested, and one watched to the end builds the
// constructor through the build protocol (docs/buildings.md). Leaving the zone, or a video not watched to the
// end, drains the ring over 0.2 s; a video result that arrives once the zone is gone changes nothing.
//
// Key (zone key = <building key>_<constructor>_interactor, the name the zone gives itself at load):
//   <zone key>_unlock   1 once built (missing: 0)
#include <string>

#include "framework/base/buildings/StorableBehaviour.h"
#include "platform/routine/Routine.h"
#include "platform/ui/Image.h"

namespace Velmor::Engines::Dravik::Main {

class Constructor;

class ConstructorRewardInteractor : public Base::StorableBehaviour {
  REFLECT(ConstructorRewardInteractor, StorableBehaviour)
 public:
  // --- set by the level ---
  // Seconds before the ring starts filling [>= 0].
  float startOffsetDuration = 0.2f;
  // Seconds to fill the ring [>= 0].
  float duration = 2;
  // The ring (an image with a fill amount).
  Ref<Image> fillImage;

  // --- live state ---
  RoutineHandle ticker;
  bool isInteracting = false;

  static const StoredKey kUnlockKey;
  // 1 under <zone key>_unlock.
  virtual bool isUnlock();
  // Stores 1 or 0; true builds (live).
  virtual void setIsUnlock(bool v);
  virtual Constructor* constructor();
  // The build protocol: stores 1 under _unlock, builds, refreshes the parent building, goes away. Once.
  virtual void Build(bool _animate);
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  virtual Routine FillRoutine();
  // The player left or the video was not watched: the ring drains over 0.2 s, the fill stops.
  void CancelInteraction();
  void RewardedVideoCallback(bool result);

  void Load() override;

  const std::string& unlockKey() { return _unlock.key(); }
  // A video was asked for and has not answered yet.
  bool waitingForVideo() const { return waitingForVideo_; }

 private:
  Ref<Constructor> mConstructor;
  bool constructorLooked_ = false;
  bool done_ = false;
  bool filled_ = false;
  bool waitingForVideo_ = false;
  StoredInt _unlock{kUnlockKey, storedOwner(), 0, Stored::Flag()};
};

}  // namespace Velmor::Engines::Dravik::Main
