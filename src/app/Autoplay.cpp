#include "app/Autoplay.h"

#include <algorithm>

#include "app/PlayerSteering.h"
#include "core/Lazy.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "framework/base/actors/Player.h"

using Velmor::Engines::Dravik::Base::Player;

namespace {
constexpr float kStuckSeconds = 2.0f;   // at the target without progress: give up
constexpr float kWalkSeconds = 60.0f;   // on the way without arriving: give up
constexpr float kGiveUpSeconds = 10.0f; // how long a given-up target is skipped
constexpr float kIdleRecheck = 0.5f;    // idle: look again this often
}  // namespace

AutoplayBot::AutoplayBot() : providers_(autoplay::MakeProviders()) {}
AutoplayBot::~AutoplayBot() = default;

void AutoplayBot::Choose() {
  goal_ = nullptr;
  target_ = nullptr;
  Scene* scene = Scene::current();
  Player* p = Lazy::player.get();
  if (!scene || !p) return;
  autoplay::GoalContext ctx{*scene, *p, p->transform()->position(), givenUpFor_ > 0 ? givenUp_.get() : nullptr};
  for (auto& provider : providers_)
    if (GameObject* t = provider->Propose(ctx)) {
      goal_ = provider.get();
      target_ = t;
      return;
    }
}

int AutoplayBot::Progress() const {
  Player* p = Lazy::player.get();
  GameObject* t = target_.get();
  return p && t && goal_ ? goal_->Progress(*t, *p) : 0;
}

bool AutoplayBot::Finished() const {
  Player* p = Lazy::player.get();
  GameObject* t = target_.get();
  if (!p || !t || !t->activeInHierarchy() || !goal_) return true;
  return goal_->Finished(*t, *p);
}

void AutoplayBot::Frame(float dt) {
  givenUpFor_ = std::max(0.0f, givenUpFor_ - dt);
  Player* p = Lazy::player.get();
  if (!p || !p->hasStarted()) {
    Input::SetJoystick({0, 0});
    return;
  }
  if (goal_ && Finished()) goal_ = nullptr, target_ = nullptr;
  if (!goal_) {
    idle_ -= dt;
    if (idle_ > 0) {
      Input::SetJoystick({0, 0});
      return;
    }
    Choose();
    idle_ = kIdleRecheck;
    if (!goal_) {
      Input::SetJoystick({0, 0});
      return;
    }
    lastProgress_ = Progress();
    still_ = walking_ = 0;
    Log::Info("[BOT] {0}: {1}", goal_->name(), target_->path());
  }

  GameObject* t = target_.get();
  Vec3 from = p->transform()->position();
  bool giveUp = false;
  if (PlayerSteering::Arrived(from, t)) {
    // Standing still is what makes zones work (a plain pay zone waits while the player steers).
    Input::SetJoystick({0, 0});
    int progress = Progress();
    if (progress != lastProgress_) {
      lastProgress_ = progress;
      still_ = 0;
    } else {
      giveUp = (still_ += dt) > kStuckSeconds;
    }
  } else {
    Input::SetJoystick(PlayerSteering::Towards(p, from, t->transform()->position()));
    giveUp = (walking_ += dt) > kWalkSeconds;
  }
  if (giveUp) {
    Log::Info("[BOT] gave up on {0}", t->path());
    givenUp_ = target_;
    givenUpFor_ = kGiveUpSeconds;
    goal_ = nullptr;
    target_ = nullptr;
    Input::SetJoystick({0, 0});
  }
}
