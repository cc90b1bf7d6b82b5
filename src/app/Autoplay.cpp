#include "app/Autoplay.h"

#include <algorithm>
#include <string>

#include "app/AutoplayGoods.h"
#include "app/PlayerSteering.h"
#include "app/autoplay/BuildZoneGoals.h"
#include "app/autoplay/ProductGoals.h"
#include "app/autoplay/UpgradeGoals.h"
#include "core/CurrentGame.h"
#include "core/Lazy.h"
#include "core/SceneUtility.h"
#include "economy/MoneyStackerGeneric.h"
#include "framework/main/buildings/MoneyInteractor.h"
#include "platform/scene/TrackedComponents.h"
#include "platform/services/AdLayer.h"
#include "station/GasStation.h"
#include "station/Pump.h"
#include "core/Vehicle.h"
#include "framework/base/products/ProductContainerBase.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "framework/base/actors/Player.h"
#include "player/PlayerOil.h"

using Velmor::Engines::Dravik::Base::Player;

namespace {
constexpr float kStuckSeconds = 2.0f;   // at the target without progress: give up
constexpr float kWalkSeconds = 60.0f;   // on the way without arriving: give up
constexpr float kGiveUpSeconds = 10.0f; // how long a given-up target is skipped
constexpr float kIdleRecheck = 0.5f;    // idle: look again this often
constexpr int kForkliftPriority = 250;  // between collecting money (300) and dropping off (200)
// With the station's tank below this share of its capacity, a waiting pallet comes before serving (350): the
// cars would soon stand dry. Never above kRestockOil (twenty cars, 40 % of the first tank): an upgraded tank of
// 5000 below 40 % still serves a hundred cars, and a bot restocking it before everything never collected a pile.
constexpr float kRestockShare = 0.4f;
constexpr float kRestockOil = 400;
constexpr int kRestockPriority = 360;

// A factory idle for want of barrels that wait at a machine: a run comes before collecting money (300).
constexpr int kFactoryPriority = 310;

// Whether the money lying in the piles would pay for the cheapest open construction now that the balance does
// not: then collecting comes first even while a factory waits for barrels (feeding a big tank can take runs for
// minutes on end, and the next construction waited all that time).
bool PilesPayTheNextBuild(Scene& scene) {
  int due = autoplay::CheapestConstructionDue(scene);
  const long long money = CurrentGame::money();
  if (due == 0 || money >= due) return false;
  long long piles = 0;
  for (MoneyStackerGeneric* m : scene.system<TrackedComponents<MoneyStackerGeneric>>().items())
    if (m->gameObject()->activeInHierarchy()) piles += std::max(m->totalMoney(), 0);
  return money + piles >= due;
}

int ForkliftPriority(Scene& scene) {
  GasStation* station = scene.FindObjectOfType<GasStation>();
  if (station && station->oilAmount() < std::min(kRestockShare * station->capacity(), kRestockOil))
    return kRestockPriority;
  return AutoplayGoods::FactoryStarving(&scene) && !PilesPayTheNextBuild(scene) ? kFactoryPriority
                                                                                 : kForkliftPriority;
}
constexpr float kIdleReport = 30.0f;    // idle this long: say why
constexpr float kLongestFlight = 20.0f;  // camera flights last a few seconds

// What stands in the way of each kind of goal, for the log of a bot that found nothing to do.
std::string WhyIdle(AutoplayForklift& forklift) {
  Scene* scene = Scene::current();
  if (!scene) return "no level";
  std::string why = fmt::format("balance {0}", CurrentGame::money());
  int open = 0, dueMin = 0;
  for (auto* z : scene->system<TrackedComponents<Velmor::Engines::Dravik::Main::MoneyInteractor>>().items())
    if (z->gameObject()->activeInHierarchy() && z->requiredMoney() > 0) {
      int due = z->requiredMoney();
      dueMin = open++ ? std::min(dueMin, due) : due;
    }
  why += open ? fmt::format(", {0} pay zones open (cheapest {1} due)", open, dueMin) : ", no pay zone open";
  int piles = 0;
  for (auto* m : scene->system<TrackedComponents<MoneyStackerGeneric>>().items())
    if (m->gameObject()->activeInHierarchy() && m->totalMoney() > 0) ++piles;
  why += piles ? fmt::format(", {0} money piles to collect", piles) : ", every money pile empty";
  int waiting = 0;
  for (Pump* p : scene->system<TrackedComponents<Pump>>().items())
    if (p->gameObject()->activeInHierarchy() && p->HasWaitingCar()) ++waiting;
  GasStation* station = scene->FindObjectOfType<GasStation>();
  why += fmt::format(", {0} cars waiting at pumps (station oil {1:.0f})", waiting, station ? station->oilAmount() : 0.0f);
  why += forklift.WorkWaiting() ? ", a pallet waits for the forklift" : ", no loaded pallet for the forklift";
  return why;
}
}  // namespace

AutoplayBot::AutoplayBot(bool videos) : providers_(autoplay::MakeProviders(videos)) {
  // Products fetched for a delivery zone go there first.
  for (auto& q : providers_)
    if (dynamic_cast<autoplay::DeliverGoals*>(q.get()) || dynamic_cast<autoplay::DropOffGoals*>(q.get()) ||
        dynamic_cast<autoplay::TrashGoals*>(q.get()))
      putDown_.push_back(q.get());
}
AutoplayBot::~AutoplayBot() = default;

void AutoplayBot::Choose() {
  goal_ = nullptr;
  target_ = nullptr;
  Scene* scene = Scene::current();
  Player* p = Lazy::player.get();
  if (!scene || !p) return;
  // In the forklift already: finish that run before anything on foot.
  if (forklift_.Driving()) {
    forklift_.Start();
    return;
  }
  autoplay::GoalContext ctx{*scene, *p, p->transform()->position(), givenUpFor_ > 0 ? givenUp_.get() : nullptr};
  bool forkliftAsked = false;
  int forkliftPriority = ForkliftPriority(*scene);
  for (auto& provider : providers_) {
    // A forklift run (empty hands, a loaded pallet at an output) comes after paying and collecting and before
    // carrying by hand; before serving cars too when the station runs low.
    if (!forkliftAsked && provider->priority() < forkliftPriority) {
      forkliftAsked = true;
      auto* hands = p->GetComponent<Velmor::Engines::Dravik::Base::ProductContainerBase>();
      if (hands && forklift_.WorkWaiting()) {
        if (hands->productCount() == 0) {
          forklift_.Start();
          return;
        }
        // The forklift wants empty hands: what is carried goes down first, where it is taken or else in a bin
        // (carried about for good while the intakes are full, it would keep the forklift parked and the station dry).
        for (autoplay::GoalProvider* q : putDown_)
          if (GameObject* t = q->Propose(ctx)) {
            goal_ = q;
            target_ = t;
            return;
          }
      }
    }
    if (GameObject* t = provider->Propose(ctx)) {
      goal_ = provider.get();
      target_ = t;
      return;
    }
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
  // A video or an ad covers the game, which stands under it: wait it out, as for a camera flight.
  if (AdLayer::fullscreenShowing()) {
    Input::SetJoystick({0, 0});
    return;
  }
  // A treasure chest's pop-up stops the player: answer it first.
  if (chest_.Frame(dt)) {
    Input::SetJoystick({0, 0});
    return;
  }
  // A camera flight has the controls: wait it out without counting it against the target. Seated in a vehicle
  // the player's own stick is off too, but the vehicle is steered: that is no flight.
  // A stick off for much longer than any flight is no flight: say so and play on.
  if (auto* oil = Lazy::playerOil.get(); oil && !oil->isJoystickEnabled && !Vehicles::driven) {
    if ((stickOff_ += dt) < kLongestFlight) {
      Input::SetJoystick({0, 0});
      return;
    }
    if (!stickOffTold_) Log::Info("[BOT] the player's stick has been off for {0:.0f} s; playing on", stickOff_);
    stickOffTold_ = true;
  } else {
    stickOff_ = 0;
    stickOffTold_ = false;
  }
  // A driller to drive or a hose to carry comes before everything else.
  if (oil_.Frame(dt)) {
    goal_ = nullptr;
    target_ = nullptr;
    return;
  }
  // Seated in the forklift on the way to something else (walking into it boards it): the run goes first, or
  // the walk's goal would steer the forklift about and leave it wherever that goal was.
  if (goal_ && !forklift_.active() && forklift_.Driving()) {
    Log::Info("[BOT] in the forklift without a run: taking it over");
    goal_ = nullptr;
    target_ = nullptr;
    forklift_.Start();
  }
  if (forklift_.active()) {
    if (forklift_.Frame(dt)) return;
    idle_ = 0;
  }
  if (goal_ && Finished()) goal_ = nullptr, target_ = nullptr;
  if (!goal_) {
    idle_ -= dt;
    if ((idleFor_ += dt) >= kIdleReport) {
      Log::Info("[BOT] nothing to do for {0:.0f} s: {1}", idleFor_, WhyIdle(forklift_));
      idleFor_ = 0;
    }
    if (idle_ > 0) {
      Input::SetJoystick({0, 0});
      return;
    }
    Choose();
    idle_ = kIdleRecheck;
    if (forklift_.active()) {
      idleFor_ = 0;
      return;
    }
    if (!goal_) {
      Input::SetJoystick({0, 0});
      return;
    }
    idleFor_ = 0;
    walker_.Reset();
    lastProgress_ = Progress();
    still_ = walking_ = 0;
    Log::Info("[BOT] {0}: {1}", goal_->name(), target_->path());
  }

  GameObject* t = target_.get();
  Vec3 from = p->transform()->position();
  bool giveUp = false;
  if (PlayerSteering::Arrived(from, t)) {
    // Standing still is what makes zones work (a plain pay zone waits while the player steers); a walk-through
    // target works as the player leaves it, so the stick stays as it was.
    if (!goal_->WalkThrough()) Input::SetJoystick({0, 0});
    goal_->AtTarget(*t, *p);
    int progress = Progress();
    if (progress != lastProgress_) {
      lastProgress_ = progress;
      still_ = 0;
    } else {
      giveUp = (still_ += dt) > kStuckSeconds;
    }
  } else {
    Input::SetJoystick(walker_.Towards(p, from, t->transform()->position(), dt));
    giveUp = (walking_ += dt) > kWalkSeconds;
  }
  if (giveUp) {
    Vec3 to = t->transform()->position();
    Log::Info("[BOT] gave up on {0} ({1}, standing at ({2:.1f}, {3:.1f}), {4:.1f} from it)", t->path(),
              still_ > kStuckSeconds ? "no progress there" : "not reached", from.x, from.z,
              VectorExtensions::DistanceXZ(from, to));
    givenUp_ = target_;
    givenUpFor_ = kGiveUpSeconds;
    goal_ = nullptr;
    target_ = nullptr;
    Input::SetJoystick({0, 0});
  }
}
