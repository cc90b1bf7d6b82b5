#include "app/AutoplayForklift.h"

#include <cmath>
#include <numbers>

#include "app/AutoplayGoods.h"
#include "app/PlayerSteering.h"
#include "core/Lazy.h"
#include "core/Vehicle.h"
#include "factories/Forklift.h"
#include "factories/ForkliftHolder.h"
#include "factories/OutputMachine.h"
#include "factories/Pallette.h"
#include "framework/base/actors/Player.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "station/GasStation.h"

using Velmor::Engines::Dravik::Base::Player;
using Velmor::Engines::Dravik::Base::ProductItem;
using Velmor::Engines::Dravik::Main::ProductContainer;

namespace {
constexpr float kLegSeconds = 90;   // a leg not done by then ends the run
constexpr float kStillSeconds = 2;  // loading or unloading that stops changing the forks is over
// A pallet worth the trip: as full as a rebuilt one.
constexpr int kWorthBarrels = OutputMachine::kBarrelsPerRebuiltPallette;
constexpr float kStationStocked = 0.7f;
// A way point passed on the way to a zone counts as reached this near (m): a vehicle circles a point it
// misses by a little.
constexpr float kWayPointReach = 4;
// Driven and moved less than kStuckDistance in kStuckSeconds: stuck against something; it backs out for
// kReverseSeconds and drives kDetourSeconds at an angle to the way before heading for its target again.
constexpr float kStuckSeconds = 1.5f;
constexpr float kStuckDistance = 0.5f;
constexpr float kReverseSeconds = 2.0f;
constexpr float kDetourSeconds = 2.5f;
// An approach point not reached this long after setting off, with the forklift near it, counts as reached.
constexpr float kCircleSeconds = 20;

bool Near(const Vec3& at, GameObject* point) {
  if (!point) return false;
  Vec3 d = point->transform()->position() - at;
  return d.x * d.x + d.z * d.z <= kWayPointReach * kWayPointReach;
}

Pallette* BottomPallette(OutputMachine* m) {
  ProductContainer* stack = m ? m->palletteContainer.get() : nullptr;
  if (!stack || stack->productCount() == 0) return nullptr;
  ProductItem* first = stack->products.front().get();
  return first ? first->GetComponent<Pallette>() : nullptr;
}

ForkliftHolder* Forks(Forklift* f) { return f ? f->GetComponentInChildren<ForkliftHolder>() : nullptr; }

// Whether the drop zone for barrels of `kind` takes one now: the station while its tank has room for a barrel,
// a factory for green barrels, a goods drop for tires and rolls, the coloured barrels' zone while its stack has
// room.
bool Takes(Scene* scene, const ForkliftHolder* forks, const Velmor::Engines::Dravik::Base::ProductDefinitionBase* kind) {
  if (!scene || !forks || !kind) return false;
  if (kind == forks->gasProductDefinition) {
    GasStation* station = scene->FindObjectOfType<GasStation>();
    return station && station->CanTakeBarrel();
  }
  if (AutoplayGoods::IsGoods(scene, kind)) return AutoplayGoods::GoodsDestination(scene, forks, kind, 1) != nullptr;
  if (kind == forks->greenProductDefinition && AutoplayGoods::GreenBarrelZone(scene)) return true;
  if (AutoplayGoods::HarbourDrop(scene, forks, kind, kWorthBarrels)) return true;
  GameObject* zone = scene->FindWithTag("DropZone");
  auto* stack = zone ? zone->GetComponent<ProductContainer>() : nullptr;
  return stack && stack->Available();
}

// The kind of barrel on the last pallet the forks hold (null with empty forks).
const Velmor::Engines::Dravik::Base::ProductDefinitionBase* ForksKind(const ForkliftHolder* h) {
  ProductContainer* forks = h ? h->forkliftPalletteContainer.get() : nullptr;
  if (!forks || forks->productCount() == 0 || !forks->products.back()) return nullptr;
  Pallette* p = forks->products.back()->GetComponent<Pallette>();
  ProductContainer* barrels = p ? p->BarrelContainer.get() : nullptr;
  if (!barrels || barrels->productCount() == 0 || !barrels->products.back()) return nullptr;
  return barrels->products.back()->definition;
}

// The station's tank is at least kStationStocked full: the cars can wait for a run to the harbour.
bool StationStocked(Scene* scene) {
  GasStation* station = scene->FindObjectOfType<GasStation>();
  return station && station->oilAmount() >= kStationStocked * station->capacity();
}

// A machine whose bottom pallet is worth the trip and whose barrels a drop zone takes now. While a ship waits for
// cargo and the station is stocked, another machine's pallet goes before a fuel one: the ship waits for green
// barrels, the cars not yet (with fuel always first, the green barrels never left the pallets of a 60-minute run).
OutputMachine* LoadedMachine(Scene* scene, const ForkliftHolder* forks) {
  const bool stocked = StationStocked(scene) && AutoplayGoods::ShipWaiting(scene);
  OutputMachine* fuel = nullptr;
  for (OutputMachine* m : scene->FindObjectsOfType<OutputMachine>()) {
    Pallette* p = BottomPallette(m);
    if (!p || p->barrelCount() < kWorthBarrels || !Takes(scene, forks, m->fullBarrelDefinition)) continue;
    if (!stocked || !forks || m->fullBarrelDefinition != forks->gasProductDefinition) return m;
    if (!fuel) fuel = m;
  }
  return fuel;
}
}  // namespace

bool AutoplayForklift::Driving() {
  Scene* scene = Scene::current();
  Forklift* f = scene ? scene->FindObjectOfType<Forklift>() : nullptr;
  return f && Vehicles::driven == f;
}

bool AutoplayForklift::WorkWaiting() {
  Scene* scene = Scene::current();
  if (!scene) return false;
  Forklift* f = scene->FindObjectOfType<Forklift>();
  if (!f || f->state != States::Parked) return false;
  // A pallet still on the forks goes first: worth nothing while its zone takes no more.
  ForkliftHolder* h = Forks(f);
  if (const auto* held = ForksKind(h)) return Takes(scene, h, held);
  return LoadedMachine(scene, h) != nullptr || AutoplayGoods::LoadedFactory(scene, h, Forklift::level() + 1).stack;
}

void AutoplayForklift::Start() {
  Scene* scene = Scene::current();
  forklift_ = scene ? scene->FindObjectOfType<Forklift>() : nullptr;
  if (!forklift_) return;
  Next(Leg::Board, forklift_->gameObject());
}

void AutoplayForklift::Next(Leg leg, GameObject* target) {
  leg_ = leg;
  target_ = target;
  legTime_ = still_ = 0;
  stuckFor_ = 0;
  stuckAt_ = Vec3{1e9f, 0, 1e9f};
  walker_.Reset();
  lastLoad_ = ForksLoad();
  static const char* kNames[] = {"none", "board", "approach", "load", "deliver", "unload", "leave", "drop approach", "retreat"};
  if (target) Log::Info("[BOT] forklift {0}: {1}", kNames[static_cast<int>(leg)], target->path());
}

void AutoplayForklift::Finish(const char* why) {
  Input::SetJoystick({0, 0});
  if (Vehicles::driven && Vehicles::driven == forklift_.get())
    if (Scene* scene = Scene::current())
      if (GameObject* exit = scene->Find("ExitButton"))
        if (auto* b = exit->GetComponent<Button>()) b->Click();
  Log::Info("[BOT] forklift run over: {0}", why);
  leg_ = Leg::None;
  target_ = nullptr;
  stack_ = nullptr;
}

int AutoplayForklift::ForksLoad() const {
  ForkliftHolder* h = Forks(forklift_.get());
  ProductContainer* forks = h ? h->forkliftPalletteContainer.get() : nullptr;
  if (!forks) return 0;
  int load = forks->productCount() * 100;
  for (auto& item : forks->products)
    if (Pallette* p = item ? item->GetComponent<Pallette>() : nullptr) load += p->barrelCount();
  return load;
}

GameObject* AutoplayForklift::DeliveryZone() const {
  Scene* scene = Scene::current();
  ForkliftHolder* h = Forks(forklift_.get());
  ProductContainer* forks = h ? h->forkliftPalletteContainer.get() : nullptr;
  if (!scene || !forks || forks->productCount() == 0) return nullptr;
  const auto* kind = ForksKind(h);
  if (kind && kind == h->gasProductDefinition) return scene->FindWithTag("GasDropZone");
  if (AutoplayGoods::IsGoods(scene, kind)) return AutoplayGoods::GoodsDestination(scene, h, kind, 1);
  // Green barrels go to a ship waiting for cargo first, else to the factories; the rest of them, and red ones, to
  // the ships while the harbour has room.
  if (AutoplayGoods::ShipWaiting(scene))
    if (GameObject* harbour = AutoplayGoods::HarbourDrop(scene, h, kind, 1)) return harbour;
  if (kind && kind == h->greenProductDefinition)
    if (GameObject* factory = AutoplayGoods::GreenBarrelZone(scene)) return factory;
  if (GameObject* harbour = AutoplayGoods::HarbourDrop(scene, h, kind, 1)) return harbour;
  return scene->FindWithTag("DropZone");
}

void AutoplayForklift::DeliverTo(GameObject* zone) {
  GameObject* approach = zone ? zone->FindChild("Approach") : nullptr;
  Transform* f = forklift_ ? forklift_->transform() : nullptr;
  if (approach && f && !PlayerSteering::InsideTrigger(f->position(), zone)) {
    stack_ = zone;
    Next(Leg::DeliverApproach, approach);
  } else {
    Next(Leg::Deliver, zone);
  }
}

bool AutoplayForklift::Frame(float dt) {
  if (leg_ == Leg::None) return false;
  Player* p = Lazy::player.get();
  Forklift* f = forklift_.get();
  Scene* scene = Scene::current();
  if (!p || !f || !scene) {
    Finish("the forklift is gone");
    return false;
  }
  if ((legTime_ += dt) > kLegSeconds) {
    // On the way to the forklift the player is the one that did not get there.
    bool walking = leg_ == Leg::Board;
    Vec3 at = (walking ? p->transform() : f->transform())->position();
    Vec3 to = target_ ? target_->transform()->position() : at;
    Log::Info("[BOT] forklift stuck: the {0} at ({1:.1f}, {2:.1f}), {3:.1f} from {4}", walking ? "player" : "forklift",
              at.x, at.z, std::hypot(to.x - at.x, to.z - at.z), target_ ? target_->path() : std::string("its target"));
    Finish("a leg took too long");
    return false;
  }
  bool driving = Vehicles::driven == f;
  if (leg_ != Leg::Board && !driving) {
    Finish("not driving");
    return false;
  }

  switch (leg_) {
    case Leg::Board:
      if (driving && ForksLoad() > 0) {
        // Already driving with a load (left on the forks by a zone that took no more, or a run taken over from an
        // earlier bot): deliver it first. Parked inside the zone, the forks only unload on entering it again, so
        // drive out of it first.
        if (GameObject* zone = DeliveryZone()) {
          if (PlayerSteering::InsideTrigger(f->transform()->position(), zone)) {
            Next(Leg::Leave, zone);
            break;
          }
          DeliverTo(zone);
          break;
        }
      }
      if (driving) {
        // A ship waiting for cargo takes a factory's goods first while the station is stocked (its hold loads a
        // mix); otherwise the factories' goods come once no machine has a pallet waiting.
        AutoplayGoods::Pickup goods;
        if (AutoplayGoods::ShipWaiting(scene) && StationStocked(scene))
          goods = AutoplayGoods::LoadedFactory(scene, Forks(f), Forklift::level() + 1);
        OutputMachine* m = goods.stack ? nullptr : LoadedMachine(scene, Forks(f));
        GameObject* approach = m ? m->gameObject()->FindChild("ForkliftApproach") : goods.approach;
        GameObject* stack = m && approach ? m->palletteContainer->gameObject() : goods.stack;
        if (!stack) {
          goods = AutoplayGoods::LoadedFactory(scene, Forks(f), Forklift::level() + 1);
          stack = goods.stack;
          approach = goods.approach;
        }
        if (!stack || !approach) {
          Finish("nothing to load");
          return false;
        }
        stack_ = stack;
        Next(Leg::Approach, approach);
      }
      break;
    case Leg::Approach:
      // Lined up on the point: the forks then meet the stack head on. A forklift that has overshot it by a little
      // circles it for good, so after a while near is enough.
      if (target_ && (PlayerSteering::Arrived(f->transform()->position(), target_.get()) ||
                      (legTime_ > kCircleSeconds && Near(f->transform()->position(), target_.get()))))
        Next(Leg::Load, stack_.get());
      break;
    case Leg::Load:
    case Leg::Unload: {
      if (!target_) {
        Finish("the target is gone");
        return false;
      }
      if (!PlayerSteering::Arrived(f->transform()->position(), target_.get()) && still_ == 0) break;
      Input::SetJoystick({0, 0});
      int load = ForksLoad();
      if (load != lastLoad_) {
        lastLoad_ = load;
        still_ = dt;  // arrived and working
        return true;
      }
      if ((still_ += dt) < kStillSeconds) return true;
      if (leg_ == Leg::Load) {
        if (GameObject* zone = load > 0 ? DeliveryZone() : nullptr) {
          DeliverTo(zone);
          return true;
        }
        Finish(load > 0 ? "no drop zone" : "the forks lifted nothing");
      } else if (GameObject* back = load == 0 ? target_->FindChild("Approach") : nullptr) {
        // Back out the way it came in: the next run sets off from open ground.
        Next(Leg::Retreat, back);
        return true;
      } else {
        Finish(load > 0 ? "the drop zone took no more" : "delivered");
      }
      return false;
    }
    case Leg::Leave:
      // Straight away from the zone's middle until out of it, then back in.
      if (target_ && !PlayerSteering::InsideTrigger(f->transform()->position(), target_.get())) {
        Next(Leg::Deliver, target_.get());
        break;
      }
      if (target_) {
        Vec3 at = f->transform()->position(), mid = target_->transform()->position();
        Input::SetJoystick(PlayerSteering::Towards(p, at, at + (at - mid) + Vec3{0, 0, -1}));
      }
      return true;
    case Leg::Retreat:
      if (target_ && Near(f->transform()->position(), target_.get())) {
        Finish("delivered");
        return false;
      }
      break;
    case Leg::DeliverApproach:
      if (target_ && Near(f->transform()->position(), target_.get())) Next(Leg::Deliver, stack_.get());
      break;
    case Leg::Deliver:
      if (target_ && PlayerSteering::Arrived(f->transform()->position(), target_.get())) Next(Leg::Unload, target_.get());
      break;
    case Leg::None: return false;
  }
  if (GameObject* t = target_.get()) {
    // On foot round what is in the way; driving, straight (the forklift pushes small things aside) until it
    // sticks fast, then backing out and round.
    if (leg_ == Leg::Board)
      Input::SetJoystick(walker_.Towards(p, p->transform()->position(), t->transform()->position(), dt));
    else
      Input::SetJoystick(Drive(p, t->transform()->position(), dt));
  }
  return true;
}

void AutoplayForklift::ClickGear() {
  if (Scene* scene = Scene::current())
    if (GameObject* gear = scene->Find("GearButton"))
      if (auto* b = gear->GetComponent<Button>()) b->Click();
}

Vec2 AutoplayForklift::Drive(Player* p, const Vec3& to, float dt) {
  Forklift* f = forklift_.get();
  Vec3 at = f->transform()->position();
  if (reverse_ > 0) {
    // In reverse the stick says where the back goes: straight back, a little to this side.
    if ((reverse_ -= dt) <= 0) {
      if (!f->forward) ClickGear();
      detour_ = kDetourSeconds;
      Vec3 way = to - at;
      float d = std::hypot(way.x, way.z);
      way = d > 0 ? Vec3{way.x / d, 0, way.z / d} : Vec3{0, 0, 1};
      float a = side_ * 70 * std::numbers::pi_v<float> / 180, c = std::cos(a), s = std::sin(a);
      detourWay_ = Vec3{way.x * c + way.z * s, 0, -way.x * s + way.z * c};
    }
    Vec3 back = f->transform()->forward() * -1.0f;
    Vec3 aside{back.x - side_ * 0.5f * back.z, 0, back.z + side_ * 0.5f * back.x};
    return PlayerSteering::Towards(p, at, at + aside * 3.0f);
  }
  if (detour_ > 0) {
    detour_ -= dt;
    stuckFor_ = 0;
    stuckAt_ = at;
    return PlayerSteering::Towards(p, at, at + detourWay_ * 3.0f);
  }
  // Pushing against something (a pump island, a car in the lane) without moving: a player would back out.
  if ((stuckFor_ += dt) >= kStuckSeconds) {
    bool stuck = std::hypot(at.x - stuckAt_.x, at.z - stuckAt_.z) < kStuckDistance;
    stuckFor_ = 0;
    stuckAt_ = at;
    if (stuck) {
      Log::Info("[BOT] the forklift is stuck at ({0:.1f}, {1:.1f}); backing out", at.x, at.z);
      side_ = -side_;
      reverse_ = kReverseSeconds;
      if (f->forward) ClickGear();
    }
  }
  return PlayerSteering::Towards(p, at, to);
}
