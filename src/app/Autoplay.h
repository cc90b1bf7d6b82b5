#pragma once
// The autoplay bot: plays the game through the joystick, as a player would, one goal at a time. The goals
// come from providers, one per subsystem (src/app/autoplay/, listed in docs/autoplay.md): serving cars at the
// pumps, hiring, buying upgrades and constructions, emptying money piles, forklift runs from a loaded output
// (AutoplayForklift), driving drillers and carrying their hoses (AutoplayOil), fetching drillers from the garage,
// and carrying products from where they are handed out to where they are taken in. With nothing to do for 30 s
// it logs why. Used by `--autoplay` (headless or in the window).
#include <memory>
#include <vector>

#include "app/AutoplayForklift.h"
#include "app/AutoplayOil.h"
#include "app/PlayerSteering.h"
#include "app/autoplay/GoalProvider.h"
#include "app/autoplay/HarbourGoals.h"
#include "platform/object/Object.h"

class GameObject;

class AutoplayBot {
 public:
  // `videos`: the bot takes the rewarded videos the game offers (docs/autoplay.md); off, only what the game
  // requires.
  explicit AutoplayBot(bool videos = true);
  ~AutoplayBot();

  // Sets the joystick for the coming frame. Call once per frame before the game's frame.
  void Frame(float dt);

  // The provider of the current goal (null while idle).
  const autoplay::GoalProvider* goal() const { return goal_; }
  // The forklift run, while one is on.
  const AutoplayForklift& forklift() const { return forklift_; }
  // The object walked to (null while idle).
  GameObject* target() const { return target_.get(); }

 private:
  void Choose();
  bool Finished() const;
  int Progress() const;

  std::vector<std::unique_ptr<autoplay::GoalProvider>> providers_;
  // Among them, the ways to empty the hands (drop off, then throw away), for when the forklift waits.
  std::vector<autoplay::GoalProvider*> putDown_;
  autoplay::GoalProvider* goal_ = nullptr;
  Ref<GameObject> target_;
  int lastProgress_ = 0;
  float still_ = 0;      // seconds at the target without progress
  float walking_ = 0;    // seconds on the way
  float idle_ = 0;       // seconds since the last choice while idle
  float idleFor_ = 0;    // seconds without a goal (reported every 30 s with the reason)
  float stickOff_ = 0;   // seconds the player's own stick has been off outside a vehicle
  bool stickOffTold_ = false;
  Ref<GameObject> givenUp_;  // a target that made no progress: skipped for a while
  float givenUpFor_ = 0;
  AutoplayForklift forklift_;
  PlayerSteering::Walker walker_;  // the walk to the target, round what is in the way
  AutoplayOil oil_;  // a driller to drive or a hose to carry
  autoplay::ChestPopupAnswer chest_;  // a treasure chest's pop-up to answer
};
