#pragma once
// The autoplay bot: plays the game through the joystick, as a player would, one goal at a time. It pays into
// the nearest open pay zone while it has money, empties money piles, and otherwise carries products from where
// they are handed out to where they are taken in. Used by `--autoplay` (headless or in the window).
#include <string>

#include "app/AutoplayOil.h"
#include "platform/scene/Object.h"

class GameObject;

class AutoplayBot {
 public:
  enum class Goal { None, PayZone, MoneyPile, DrillerPad, PickUp, DropOff };

  // Sets the joystick for the coming frame. Call once per frame before the game's frame.
  void Frame(float dt);

  Goal goal() const { return goal_; }
  // The object walked to (null while idle).
  GameObject* target() const { return target_.get(); }

 private:
  void Choose();
  // The goal's progress figure (due amount, pile total, carried count): a goal that stops changing it is given up.
  int Progress() const;
  bool Finished() const;

  AutoplayOil oil_;
  Goal goal_ = Goal::None;
  Ref<GameObject> target_;
  int lastProgress_ = 0;
  float still_ = 0;      // seconds at the target without progress
  float walking_ = 0;    // seconds on the way
  float idle_ = 0;       // seconds since the last choice while idle
  Ref<GameObject> givenUp_;  // a target that made no progress: skipped for a while
  float givenUpFor_ = 0;
};

const char* GoalName(AutoplayBot::Goal g);
