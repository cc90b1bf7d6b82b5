#pragma once
// One kind of goal of the autoplay bot, served by the subsystem it belongs to. The bot asks its providers
// in order of priority, highest first, and takes the first target proposed; it then walks there, stands
// still inside the target's trigger and watches the goal's progress figure until the provider calls the
// goal finished (or the bot gives up on it). A new system adds its own provider (see docs/autoplay.md).
#include <limits>
#include <memory>
#include <vector>

#include "platform/math/Math.h"

class GameObject;
class Scene;
namespace Velmor::Engines::Dravik::Base {
class Player;
}

namespace autoplay {

using Velmor::Engines::Dravik::Base::Player;

// What a provider sees when it is asked for a goal.
struct GoalContext {
  Scene& scene;
  Player& player;
  Vec3 at;            // the player's position
  GameObject* skip;   // a target given up on a moment ago (may be null): never propose it
};

class GoalProvider {
 public:
  virtual ~GoalProvider() = default;
  // The goal's word in the log ("[BOT] <name>: <path>").
  virtual const char* name() const = 0;
  // Higher is asked first.
  virtual int priority() const = 0;
  // The target to walk to now, or null when this kind of goal has nothing to do.
  virtual GameObject* Propose(const GoalContext& ctx) = 0;
  // A figure that changes while the goal goes well (amount due, pile total, carried count): at the target,
  // two seconds without a change give the goal up.
  virtual int Progress(GameObject& target, Player& player) const = 0;
  virtual bool Finished(GameObject& target, Player& player) const = 0;
  // Each frame the bot stands at the target, before its progress is read: what a player does there besides
  // standing (pressing a popup's button).
  virtual void AtTarget(GameObject&, Player&) {}
  // A target that works as the player walks out of it (a trash bin): arrived, the bot keeps walking instead of
  // standing still.
  virtual bool WalkThrough() const { return false; }
};

// The providers of the game's systems, highest priority first; `videos`: with those that take rewarded videos.
std::vector<std::unique_ptr<GoalProvider>> MakeProviders(bool videos = true);

// Whether `a` comes before `b` in the depth-first hierarchy order (a parent before its children).
bool EarlierInHierarchy(const GameObject* a, const GameObject* b);

// Picks the nearest of the offered objects (on the ground plane); an exact tie goes to the one earlier in
// the hierarchy, so the choice does not depend on the order candidates are offered in.
class Nearest {
 public:
  explicit Nearest(const Vec3& from) : from_(from) {}
  void Offer(GameObject* g);
  void Reset();
  GameObject* best() const { return best_; }

 private:
  Vec3 from_;
  GameObject* best_ = nullptr;
  float distance_ = std::numeric_limits<float>::max();
};

// Picks the offer with the smallest amount due (above 0), the nearest of equal ones (as Nearest does).
class Cheapest {
 public:
  explicit Cheapest(const Vec3& from) : nearest_(from) {}
  void Offer(GameObject* g, int due);
  GameObject* best() const { return nearest_.best(); }
  int due() const { return due_; }

 private:
  Nearest nearest_;
  int due_ = std::numeric_limits<int>::max();
};

}  // namespace autoplay
