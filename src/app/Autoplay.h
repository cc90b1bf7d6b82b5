#pragma once
// The autoplay bot: plays the game through the joystick, as a player would, one goal at a time. The goals
// come from providers, one per subsystem (src/app/autoplay/): today paying into the cheapest open pay zone
// while it has money, emptying money piles, and carrying products from where they are handed out to where
// they are taken in. Used by `--autoplay` (headless or in the window).
#include <memory>
#include <vector>

#include "app/autoplay/GoalProvider.h"
#include "platform/scene/Object.h"

class GameObject;

class AutoplayBot {
 public:
  AutoplayBot();
  ~AutoplayBot();

  // Sets the joystick for the coming frame. Call once per frame before the game's frame.
  void Frame(float dt);

  // The provider of the current goal (null while idle).
  const autoplay::GoalProvider* goal() const { return goal_; }
  // The object walked to (null while idle).
  GameObject* target() const { return target_.get(); }

 private:
  void Choose();
  bool Finished() const;
  int Progress() const;

  std::vector<std::unique_ptr<autoplay::GoalProvider>> providers_;
  autoplay::GoalProvider* goal_ = nullptr;
  Ref<GameObject> target_;
  int lastProgress_ = 0;
  float still_ = 0;      // seconds at the target without progress
  float walking_ = 0;    // seconds on the way
  float idle_ = 0;       // seconds since the last choice while idle
  Ref<GameObject> givenUp_;  // a target that made no progress: skipped for a while
  float givenUpFor_ = 0;
};
