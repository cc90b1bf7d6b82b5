#include "app/Autoplay.h"

#include <algorithm>
#include <limits>

#include "app/PlayerSteering.h"
#include "core/CurrentGame.h"
#include "core/Lazy.h"
#include "core/SceneUtility.h"
#include "economy/MoneyStackerGeneric.h"
#include "framework/base/transfer/ProductAllocaterBase.h"
#include "framework/base/products/ProductContainerBase.h"
#include "framework/base/products/ProductDefinitionBase.h"
#include "framework/main/buildings/MoneyInteractor.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "framework/base/actors/Player.h"
#include "player/PlayerOil.h"

using Velmor::Engines::Dravik::Base::Player;
using Velmor::Engines::Dravik::Base::ProductAllocaterBase;
using Velmor::Engines::Dravik::Base::ProductContainerBase;
using Velmor::Engines::Dravik::Base::ProductDefinitionBase;
using Velmor::Engines::Dravik::Main::MoneyInteractor;

namespace {
constexpr float kStuckSeconds = 2.0f;   // at the target without progress: give up
constexpr float kWalkSeconds = 60.0f;   // on the way without arriving: give up
constexpr float kGiveUpSeconds = 10.0f; // how long a given-up target is skipped
constexpr float kIdleRecheck = 0.5f;    // idle: look again this often

ProductContainerBase* Hands(Player* p) { return p->GetComponent<ProductContainerBase>(); }

bool Accepts(const ProductAllocaterBase& a, const ProductDefinitionBase* d) {
  return a.definitions.empty() || std::find(a.definitions.begin(), a.definitions.end(), d) != a.definitions.end();
}

bool HasRoom(ProductContainerBase* c) { return c && c->productCount() < c->capacity(); }
}  // namespace

const char* GoalName(AutoplayBot::Goal g) {
  switch (g) {
    case AutoplayBot::Goal::PayZone: return "pay";
    case AutoplayBot::Goal::MoneyPile: return "collect";
    case AutoplayBot::Goal::PickUp: return "pick up";
    case AutoplayBot::Goal::DropOff: return "drop off";
    case AutoplayBot::Goal::None: break;
  }
  return "idle";
}

void AutoplayBot::Choose() {
  goal_ = Goal::None;
  target_ = nullptr;
  Scene* scene = Scene::current();
  Player* p = Lazy::player.get();
  if (!scene || !p) return;
  Vec3 at = p->transform()->position();
  GameObject* skip = givenUpFor_ > 0 ? givenUp_.get() : nullptr;
  GameObject* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  auto consider = [&](GameObject* g) {
    if (g == skip) return;
    float d = VectorExtensions::DistanceXZ(at, g->transform()->position());
    if (d < bestDistance) best = g, bestDistance = d;
  };
  auto pick = [&](Goal g) {
    if (!best) return false;
    goal_ = g;
    target_ = best;
    return true;
  };

  // The cheapest open pay zone (the progression's next step), the nearest of equal ones.
  if (CurrentGame::money() > 0) {
    int cheapest = std::numeric_limits<int>::max();
    for (MoneyInteractor* z : scene->FindObjectsOfType<MoneyInteractor>()) {
      int due = z->requiredMoney();
      if (due <= 0 || z->gameObject() == skip) continue;
      if (due < cheapest) cheapest = due, best = nullptr, bestDistance = std::numeric_limits<float>::max();
      if (due == cheapest) consider(z->gameObject());
    }
    if (pick(Goal::PayZone)) return;
  }

  for (MoneyStackerGeneric* m : scene->FindObjectsOfType<MoneyStackerGeneric>())
    if (m->totalMoney() > 0) consider(m->gameObject());
  if (pick(Goal::MoneyPile)) return;

  ProductContainerBase* hands = Hands(p);
  if (!hands) return;
  auto allocaters = scene->FindObjectsOfType<ProductAllocaterBase>();
  if (hands->productCount() > 0) {
    const ProductDefinitionBase* carried = hands->products.front() ? hands->products.front()->definition : nullptr;
    for (ProductAllocaterBase* a : allocaters)
      if (a->demandJob && HasRoom(a->container.get()) && Accepts(*a, carried)) consider(a->gameObject());
    if (pick(Goal::DropOff)) return;
  }
  if (hands->productCount() < hands->capacity()) {
    for (ProductAllocaterBase* a : allocaters)
      if (a->supplyJob && (!a->container || a->container->productCount() > 0)) consider(a->gameObject());
    pick(Goal::PickUp);
  }
}

int AutoplayBot::Progress() const {
  Player* p = Lazy::player.get();
  GameObject* t = target_.get();
  if (!p || !t) return 0;
  switch (goal_) {
    case Goal::PayZone:
      if (auto* z = t->GetComponent<MoneyInteractor>()) return z->requiredMoney();
      return 0;
    case Goal::MoneyPile:
      if (auto* m = t->GetComponent<MoneyStackerGeneric>()) return m->totalMoney();
      return 0;
    case Goal::PickUp:
    case Goal::DropOff:
      if (auto* h = Hands(p)) return h->productCount();
      return 0;
    case Goal::None: break;
  }
  return 0;
}

bool AutoplayBot::Finished() const {
  Player* p = Lazy::player.get();
  GameObject* t = target_.get();
  if (!p || !t || !t->activeInHierarchy()) return true;
  ProductContainerBase* hands = Hands(p);
  switch (goal_) {
    case Goal::PayZone: return Progress() <= 0 || CurrentGame::money() <= 0;
    case Goal::MoneyPile: return Progress() <= 0;
    case Goal::PickUp: return !hands || hands->productCount() >= hands->capacity();
    case Goal::DropOff: {
      auto* a = t->GetComponent<ProductAllocaterBase>();
      return !hands || hands->productCount() == 0 || !a || !HasRoom(a->container.get());
    }
    case Goal::None: break;
  }
  return true;
}

void AutoplayBot::Frame(float dt) {
  givenUpFor_ = std::max(0.0f, givenUpFor_ - dt);
  Player* p = Lazy::player.get();
  if (!p || !p->hasStarted()) {
    Input::SetJoystick({0, 0});
    return;
  }
  // A camera flight has the controls: wait it out without counting it against the target.
  if (auto* oil = Lazy::playerOil.get(); oil && !oil->isJoystickEnabled) {
    Input::SetJoystick({0, 0});
    return;
  }
  if (goal_ != Goal::None && Finished()) goal_ = Goal::None, target_ = nullptr;
  if (goal_ == Goal::None) {
    idle_ -= dt;
    if (idle_ > 0) {
      Input::SetJoystick({0, 0});
      return;
    }
    Choose();
    idle_ = kIdleRecheck;
    if (goal_ == Goal::None) {
      Input::SetJoystick({0, 0});
      return;
    }
    lastProgress_ = Progress();
    still_ = walking_ = 0;
    Log::Info("[BOT] {0}: {1}", GoalName(goal_), target_->path());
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
    goal_ = Goal::None;
    target_ = nullptr;
    Input::SetJoystick({0, 0});
  }
}
