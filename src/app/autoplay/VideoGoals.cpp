/*
 * Finds the pads where the bot can take a rewarded video, and tells how far the pad's ring has
 * filled and when the goal is over. Each Propose checks its scene-wide conditions first, then
 * offers the fitting pads to a Nearest and returns its best. Progress and Finished are handed only
 * the target object, so they look the component up again from it: on the object itself for a
 * hiring zone, through its parents for a centre or garage, whose pad is a separate object.
 */
#include "app/autoplay/VideoGoals.h"

#include <cmath>

#include "app/AutoplayOil.h"
#include "app/autoplay/OilGoals.h"
#include "core/GameServices.h"
#include "core/Vehicle.h"
#include "crews/HireEmployeeZone.h"
#include "oil/DrillerGarage.h"
#include "oil/OilTank.h"
#include "oil/PetrolHole.h"
#include "oil/ProspectionCenter.h"
#include "platform/scene/TrackedComponents.h"
#include "platform/ui/Image.h"

namespace autoplay {

namespace {
// Rounds instead of truncating, so a fill of 0.456 reads 46; a missing ring reads 0.
int Percent(const Image* ring) { return ring ? static_cast<int>(std::lround(ring->fillAmount * 100)) : 0; }

// The centre's own readiness: its badge is fully opaque while a video is ready.
bool Ready(const ProspectionCenter& c) { return c.adImage && c.adImage->color.a > 0.9f && !c.isActivated; }

GameObject* Pad(ProspectionCenter& c) { return c.gameObject()->FindChild("Pad"); }

bool BadgeShown(const DrillerGarage& g) { return g.adImageGameobject && g.adImageGameobject->activeInHierarchy(); }

// A price of -1 is what marks a candidate offered for a video. A zone that has already hired, or
// has no current definition, does not count.
bool VideoCandidate(HireEmployeeZone& z) {
  const HireEmployeeDefinition* def = z.currentDefinion();
  return z.available && !z.hire && def && def->price == -1;
}
}  // namespace

GameObject* ProspectionGoals::Propose(const GoalContext& ctx) {
  if (AutoplayOil::HasFreeHole() || !GameServices::ads().isRewardedReady()) return nullptr;
  // The count covers the whole scene but is held against each centre's own limit: with
  // maxPetrolHole at 6, five holes leave the pad open and six rule it out.
  int holes = static_cast<int>(ctx.scene.system<TrackedComponents<PetrolHole>>().items().size());
  Nearest pick(ctx.at);
  for (ProspectionCenter* c : ctx.scene.system<TrackedComponents<ProspectionCenter>>().items()) {
    GameObject* pad = Pad(*c);
    if (pad && c->gameObject()->activeInHierarchy() && pad != ctx.skip && Ready(*c) && holes < c->maxPetrolHole)
      pick.Offer(pad);
  }
  return pick.best();
}

int ProspectionGoals::Progress(GameObject& target, Player&) const {
  auto* c = target.GetComponentInParent<ProspectionCenter>(true);
  return c ? Percent(c->progressImage.get()) : 0;
}

bool ProspectionGoals::Finished(GameObject& target, Player&) const {
  auto* c = target.GetComponentInParent<ProspectionCenter>(true);
  return !c || !Ready(*c) || AutoplayOil::HasFreeHole();
}

GameObject* GarageVideoGoals::Propose(const GoalContext& ctx) {
  OilTank* tank = ctx.scene.FindObjectOfType<OilTank>();
  // The bound is strict: with a maxVolume of 200 and a share of one half, 99 goes on and 100
  // proposes nothing.
  if (!tank || tank->_currentVolume() >= DrillerPadGoals::kUrgentShare * tank->maxVolume ||
      !AutoplayOil::HasFreeSlot(*tank) || !AutoplayOil::HasFreeHole())
    return nullptr;
  Nearest pick(ctx.at);
  for (DrillerGarage* g : ctx.scene.system<TrackedComponents<DrillerGarage>>().items()) {
    GameObject* pad = g->unlockGameobject.get();
    if (pad && pad != ctx.skip && g->gameObject()->activeInHierarchy() && pad->activeInHierarchy() && g->unlocked() &&
        g->timer() > 0 && BadgeShown(*g))
      pick.Offer(pad);
  }
  return pick.best();
}

int GarageVideoGoals::Progress(GameObject& target, Player&) const { return AutoplayOil::PadProgress(&target); }

bool GarageVideoGoals::Finished(GameObject& target, Player&) const {
  auto* g = target.GetComponentInParent<DrillerGarage>(true);
  return !g || Vehicles::driven != nullptr || g->timer() == 0 || !BadgeShown(*g);
}

GameObject* HireVideoGoals::Propose(const GoalContext& ctx) {
  if (!GameServices::ads().isRewardedReady()) return nullptr;
  Nearest pick(ctx.at);
  for (HireEmployeeZone* z : ctx.scene.system<TrackedComponents<HireEmployeeZone>>().items())
    if (z->gameObject() != ctx.skip && z->gameObject()->activeInHierarchy() && VideoCandidate(*z))
      pick.Offer(z->gameObject());
  return pick.best();
}

int HireVideoGoals::Progress(GameObject& target, Player&) const {
  auto* z = target.GetComponent<HireEmployeeZone>();
  // The candidate's index fills the thousands, so a change of candidate cannot be mistaken for a
  // change of the ring: index 2 with the ring at 0.4 gives 2040.
  return z ? Percent(z->progressImage.get()) + 1000 * z->currentDefIndex() : 0;
}

bool HireVideoGoals::Finished(GameObject& target, Player&) const {
  auto* z = target.GetComponent<HireEmployeeZone>();
  return !z || !VideoCandidate(*z);
}

}  // namespace autoplay
