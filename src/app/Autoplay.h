#pragma once
// The autoplay bot: plays the game through the joystick, as a player would, one goal at a time. It pays into
// the nearest open pay zone while it has money, empties money piles, drives the forklift when an output has a
// loaded pallet (AutoplayForklift), and otherwise carries products from where they are handed out to where they
// are taken in (transfer zones, and drop platforms for empty barrels). Used by `--autoplay` (headless or in the window).
#include <string>

#include "app/AutoplayForklift.h"
#include "platform/scene/Object.h"

class GameObject;

class AutoplayBot {
 public:
  enum class Goal { None, PayZone, MoneyPile, PickUp, DropOff };

  // Sets the joystick for the coming frame. Call once per frame before the game's frame.
  void Frame(float dt);

  Goal goal() const { return goal_; }
  // The forklift run, while one is on.
  const AutoplayForklift& forklift() const { return forklift_; }
  // The object walked to (null while idle).
  GameObject* target() const { return target_.get(); }

 private:
  void Choose();
  // The goal's progress figure (due amount, pile total, carried count): a goal that stops changing it is given up.
  int Progress() const;
  bool Finished() const;

  Goal goal_ = Goal::None;
  Ref<GameObject> target_;
  int lastProgress_ = 0;
  float still_ = 0;      // seconds at the target without progress
  float walking_ = 0;    // seconds on the way
  float idle_ = 0;       // seconds since the last choice while idle
  Ref<GameObject> givenUp_;  // a target that made no progress: skipped for a while
  float givenUpFor_ = 0;
  AutoplayForklift forklift_;
};

const char* GoalName(AutoplayBot::Goal g);
