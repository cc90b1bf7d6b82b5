/*
 * Offers hiring zones to the bot through one cost figure. Due maps the states in which a zone has
 * no price to pay onto 0, which Propose's picker refuses and Finished takes as done. Balance and
 * zone state are read anew on every call.
 */
#include "app/autoplay/CrewGoals.h"

#include "core/CurrentGame.h"
#include "crews/HireEmployeeZone.h"
#include "platform/scene/TrackedComponents.h"

namespace autoplay {

namespace {
// What the waiting candidate still costs; 0 when nobody waits to be paid for.
int Due(HireEmployeeZone& z) {
  const HireEmployeeDefinition* def = z.currentDefinion();
  if (!z.available || !def || def->price < 0) return 0;
  return z.requiredMoney();
}
}  // namespace

GameObject* HireZoneGoals::Propose(const GoalContext& ctx) {
  int money = CurrentGame::money();
  if (money <= 0) return nullptr;
  Cheapest pick(ctx.at);
  for (HireEmployeeZone* z : ctx.scene.system<TrackedComponents<HireEmployeeZone>>().items()) {
    GameObject* g = z->gameObject();
    if (!g->activeInHierarchy() || g == ctx.skip) continue;
    // With 250 in hand, a due of 300 is left out here. A due of 0 passes this test, but
    // Cheapest::Offer drops it.
    if (int due = Due(*z); due <= money) pick.Offer(g, due);
  }
  return pick.best();
}

int HireZoneGoals::Progress(GameObject& target, Player&) const {
  auto* z = target.GetComponent<HireEmployeeZone>();
  return z ? z->requiredMoney() : 0;
}

bool HireZoneGoals::Finished(GameObject& target, Player&) const {
  auto* z = target.GetComponent<HireEmployeeZone>();
  return !z || Due(*z) <= 0 || CurrentGame::money() <= 0;
}

}  // namespace autoplay
