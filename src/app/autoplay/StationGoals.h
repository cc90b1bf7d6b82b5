#pragma once
// The bot's fuel-station goals: serving a car at a pump as a player does, by walking into the pump's pick point
// (the gun comes into the hand) and then into its plug point beside the car (the pump fills the car by itself
// and pays into its pile, which MoneyPileGoals collects). Two providers, since the two halves rank apart: a gun
// in the hand is plugged before anything else (walking away loses it), while taking one waits for the money
// to be spent.
#include "app/autoplay/GoalProvider.h"

namespace autoplay {

// A pump with a car waiting, its gun in the holder and oil in the station, that no attendant is on and that no
// idle attendant is about to take: its pick point, the nearest of several. Not while a money pile holds
// kCollectFirst or more: with attendants on three pumps and a full station a car always waits at the fourth,
// and serving it for good left every pile uncollected. Finished once the gun is out of the holder, the car is
// gone or the station has run dry.
class ServePumpGoals : public GoalProvider {
 public:
  static constexpr int kCollectFirst = 500;

  const char* name() const override { return "serve"; }
  int priority() const override { return 350; }
  GameObject* Propose(const GoalContext& ctx) override;
  int Progress(GameObject& target, Player& player) const override;
  bool Finished(GameObject& target, Player& player) const override;
};

// Carrying a pump's gun: that pump's plug point. Finished once the gun is plugged, or it is no longer in the
// hand, or the car is gone.
class PlugGunGoals : public GoalProvider {
 public:
  const char* name() const override { return "plug"; }
  int priority() const override { return 500; }
  GameObject* Propose(const GoalContext& ctx) override;
  int Progress(GameObject& target, Player& player) const override;
  bool Finished(GameObject& target, Player& player) const override;
};

// Before any attendant is hired, a pump filling a car (its gun plugged in, oil in the station) whose pile is
// empty: the pile, to stand on when the car pays. Waiting there beats the walk back to the factory and again, since the car pays within ten
// seconds; piles holding money are MoneyPileGoals' (asked first). Finished once the pile holds money or the pump
// stops filling.
class AwaitPaymentGoals : public GoalProvider {
 public:
  const char* name() const override { return "await payment"; }
  int priority() const override { return 290; }
  GameObject* Propose(const GoalContext& ctx) override;
  int Progress(GameObject& target, Player& player) const override;
  bool Finished(GameObject& target, Player& player) const override;
};

}  // namespace autoplay
