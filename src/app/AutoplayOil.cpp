#include "app/AutoplayOil.h"

#include <cmath>

#include "app/PlayerSteering.h"
#include "app/autoplay/GoalProvider.h"
#include "core/Lazy.h"
#include "core/SceneUtility.h"
#include "core/Vehicle.h"
#include "framework/base/actors/Player.h"
#include "oil/Driller.h"
#include "oil/DrillerGarage.h"
#include "oil/OilTank.h"
#include "oil/PetrolHole.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TrackedComponents.h"
#include "platform/ui/Button.h"

using Velmor::Engines::Dravik::Base::Player;

namespace {
constexpr float kOverHole = 1.5f;     // close enough to drill: most of the hole's oil
constexpr float kSlowEnough = 0.6f;   // m/s: let the driller coast to this before drilling
constexpr float kStopWait = 3.0f;     // or this long after letting go
constexpr float kCoastSeconds = 0.02f / 0.03f;
constexpr float kBlockedSeconds = 0.5f;   // moved less than kBlockedDistance in this time: pushing against something
constexpr float kBlockedDistance = 0.3f;
constexpr float kSidestepSeconds = 1.0f;
constexpr float kStuckDriving = 1.5f;     // driving: moved less than kBlockedDistance in this time is stuck
// The tank plugs hoses in as the player walks into it. Standing in it with a hose still carried (a slot freed
// meanwhile), walk out for a moment and in again.
constexpr float kReenterAfter = 1.0f;
constexpr float kLeaveSeconds = 1.5f;

PetrolHole* NearestFreeHole(const Vec3& at) {
  autoplay::Nearest nearest(at);
  for (PetrolHole* h : Scene::current()->system<TrackedComponents<PetrolHole>>().items())
    if (!h->driller && h->gameObject()->activeInHierarchy()) nearest.Offer(h->gameObject());
  return nearest.best() ? nearest.best()->GetComponent<PetrolHole>() : nullptr;
}

void TapDrill(Driller* d) {
  GameObject* overlay = d->drillerCanvas.get();
  Button* drill = overlay ? overlay->GetComponentInChildren<Button>() : nullptr;
  if (drill && drill->Click()) Log::Info("[BOT] drill: {0}", d->gameObject()->path());
}
}  // namespace

bool AutoplayOil::HasFreeSlot(const OilTank& tank) {
  for (const OilTankDrillerConnection& c : tank.connections)
    if (!c.driller) return true;
  return false;
}

bool AutoplayOil::HasFreeHole() { return NearestFreeHole(Vec3{}) != nullptr; }

GameObject* AutoplayOil::FreeDrillerPad() {
  // A driller with no hole to drive to would keep the bot in its seat for good, and a hose with no slot in the
  // tank would be carried about for nothing (full slots free only as their rigs run dry).
  OilTank* tank = Scene::current()->FindObjectOfType<OilTank>();
  if (!HasFreeHole() || !tank || !HasFreeSlot(*tank)) return nullptr;
  // The first ready garage in the hierarchy.
  DrillerGarage* first = nullptr;
  for (DrillerGarage* g : Scene::current()->system<TrackedComponents<DrillerGarage>>().items())
    if (g->gameObject()->activeInHierarchy() && g->unlocked() && g->timer() == 0 && g->unlockGameobject &&
        g->unlockGameobject->activeInHierarchy() &&
        (!first || autoplay::EarlierInHierarchy(g->gameObject(), first->gameObject())))
      first = g;
  return first ? first->unlockGameobject.get() : nullptr;
}

int AutoplayOil::PadProgress(GameObject* pad) {
  auto* g = pad ? pad->GetComponentInParent<DrillerGarage>(true) : nullptr;
  return g && g->progressImage ? static_cast<int>(std::lround(g->progressImage->fillAmount * 100)) : 0;
}

bool AutoplayOil::Frame(float dt) {
  Player* p = Lazy::player.get();
  if (!p) return false;

  // Driving: head for the nearest free hole, let go over it, drill once the driller has slowed down.
  if (auto* d = dynamic_cast<Driller*>(Vehicles::driven)) {
    Vec3 at = d->transform()->position();
    PetrolHole* hole = NearestFreeHole(at);
    float left = hole ? VectorExtensions::DistanceXZ(at, hole->transform()->position()) : 0.0f;
    float speed = d->rBdoy ? d->rBdoy->velocity.magnitude() : 0.0f;
    // Let go early enough to coast onto the hole: released, the driller keeps 97 % of its speed per physics
    // step, so it rolls about speed * 0.02 / 0.03 further.
    // Pushed against another rig without getting nearer: deploy where it stands (the nearest hole within reach
    // still gives its bonus), as a player would rather than push for good.
    if ((driveCheck_ += dt) >= kStuckDriving) {
      bool stuck = VectorExtensions::DistanceXZ(at, driveFrom_) < kBlockedDistance;
      driveCheck_ = 0;
      driveFrom_ = at;
      if (stuck && stopped_ == 0) {
        Log::Info("[BOT] the driller is stuck {0:.1f} from the hole; drilling here", left);
        stopped_ = dt;
      }
    }
    if (hole && left > kOverHole + speed * kCoastSeconds && stopped_ == 0) {
      Input::SetJoystick(PlayerSteering::Towards(p, at, hole->transform()->position()));
      return true;
    }
    Input::SetJoystick({0, 0});
    stopped_ += dt;
    if (speed < kSlowEnough || stopped_ > kStopWait) {
      TapDrill(d);
      stopped_ = 0;
    }
    return true;
  }
  stopped_ = driveCheck_ = 0;

  // Carrying hoses: into the tank's trigger, which plugs them in.
  auto* carrier = p->GetComponent<PlayerDrillConnecter>();
  if (!carrier || carrier->drillers.empty() || !p->gameObject()->activeInHierarchy()) return false;
  OilTank* tank = Scene::current()->FindObjectOfType<OilTank>();
  // Every slot taken: the hose waits in the hands (the tank takes it once a rig has run dry and freed its slot);
  // standing at the tank meanwhile would stall the barrels that let the tank empty.
  if (!tank || !HasFreeSlot(*tank)) {
    atTank_ = leaving_ = 0;
    return false;
  }
  Vec3 from = p->transform()->position();
  Vec3 tankAt = tank->transform()->position();
  if (leaving_ > 0) {
    leaving_ -= dt;
    Input::SetJoystick(PlayerSteering::Towards(p, from, from + (from - tankAt)));
    return true;
  }
  if (PlayerSteering::Arrived(from, tank->gameObject())) {
    Input::SetJoystick({0, 0});
    if ((atTank_ += dt) >= kReenterAfter) {
      atTank_ = 0;
      leaving_ = kLeaveSeconds;
    }
    return true;
  }
  atTank_ = 0;
  // The rig the player just stepped out of may stand in the way: when a push gets nowhere, back off to one
  // side (the other side the next time) and try again from there.
  if (sidestep_ > 0) {
    sidestep_ -= dt;
    Input::SetJoystick({side_, -0.4f});
    return true;
  }
  // Measured over a while: pressed against a body the player jitters back and forth on the spot.
  if ((blocked_ += dt) >= kBlockedSeconds) {
    if (VectorExtensions::DistanceXZ(from, lastAt_) < kBlockedDistance) {
      sidestep_ = kSidestepSeconds;
      side_ = -side_;
    }
    blocked_ = 0;
    lastAt_ = from;
  }
  Input::SetJoystick(PlayerSteering::Towards(p, from, tankAt));
  return true;
}
