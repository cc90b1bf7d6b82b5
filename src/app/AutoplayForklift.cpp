#include "app/AutoplayForklift.h"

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

using Velmor::Engines::Dravik::Base::Player;
using Velmor::Engines::Dravik::Base::ProductItem;
using Velmor::Engines::Dravik::Main::ProductContainer;

namespace {
constexpr float kLegSeconds = 90;   // a leg not done by then ends the run
constexpr float kStillSeconds = 2;  // loading or unloading that stops changing the forks is over
// A pallet worth the trip: as full as a rebuilt one.
constexpr int kWorthBarrels = OutputMachine::kBarrelsPerRebuiltPallette;

Pallette* BottomPallette(OutputMachine* m) {
  ProductContainer* stack = m ? m->palletteContainer.get() : nullptr;
  if (!stack || stack->productCount() == 0) return nullptr;
  ProductItem* first = stack->products.front().get();
  return first ? first->GetComponent<Pallette>() : nullptr;
}

OutputMachine* LoadedMachine(Scene* scene) {
  for (OutputMachine* m : scene->FindObjectsOfType<OutputMachine>())
    if (Pallette* p = BottomPallette(m); p && p->barrelCount() >= kWorthBarrels) return m;
  return nullptr;
}

ForkliftHolder* Forks(Forklift* f) { return f ? f->GetComponentInChildren<ForkliftHolder>() : nullptr; }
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
  return f && f->state == States::Parked && LoadedMachine(scene);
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
  lastLoad_ = ForksLoad();
  static const char* kNames[] = {"none", "board", "approach", "load", "deliver", "unload"};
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
  Pallette* p = forks->products.back() ? forks->products.back()->GetComponent<Pallette>() : nullptr;
  ProductContainer* barrels = p ? p->BarrelContainer.get() : nullptr;
  bool fuel = barrels && barrels->productCount() > 0 && barrels->products.back() &&
              barrels->products.back()->definition == h->gasProductDefinition;
  return scene->FindWithTag(fuel ? "GasDropZone" : "DropZone");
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
        // Already driving with a load (a run taken over from an earlier bot): deliver it first.
        if (GameObject* zone = DeliveryZone()) {
          Next(Leg::Deliver, zone);
          break;
        }
      }
      if (driving) {
        OutputMachine* m = LoadedMachine(scene);
        GameObject* approach = m ? m->gameObject()->FindChild("ForkliftApproach") : nullptr;
        if (!m || !approach) {
          Finish("nothing to load");
          return false;
        }
        stack_ = m->palletteContainer->gameObject();
        Next(Leg::Approach, approach);
      }
      break;
    case Leg::Approach:
      if (target_ && PlayerSteering::Arrived(f->transform()->position(), target_.get())) Next(Leg::Load, stack_.get());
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
          Next(Leg::Deliver, zone);
          return true;
        }
        Finish(load > 0 ? "no drop zone" : "the forks lifted nothing");
      } else {
        Finish(load > 0 ? "the drop zone took no more" : "delivered");
      }
      return false;
    }
    case Leg::Deliver:
      if (target_ && PlayerSteering::Arrived(f->transform()->position(), target_.get())) Next(Leg::Unload, target_.get());
      break;
    case Leg::None: return false;
  }
  if (GameObject* t = target_.get()) {
    Vec3 from = leg_ == Leg::Board ? p->transform()->position() : f->transform()->position();
    Input::SetJoystick(PlayerSteering::Towards(p, from, t->transform()->position()));
  }
  return true;
}
