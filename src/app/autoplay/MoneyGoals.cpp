/*
 * Chooses pay zones by amount due and money piles by distance, reading the balance and the
 * components afresh on each call. In both goals Finished relies on Progress, which gives 0 when
 * the target lacks the expected component, so such a target ends the goal.
 */
#include "app/autoplay/MoneyGoals.h"

#include "app/autoplay/UpgradeGoals.h"
#include "core/CurrentGame.h"
#include "core/SceneUtility.h"
#include "economy/MoneyStackerGeneric.h"
#include "framework/main/buildings/MoneyInteractor.h"
#include "platform/scene/TrackedComponents.h"

using Velmor::Engines::Dravik::Main::MoneyInteractor;

namespace autoplay {

namespace {
constexpr float kPartPayReach = 15;  // a zone this near takes what the balance holds
}  // namespace

GameObject* PayZoneGoals::Propose(const GoalContext& ctx) {
  int money = CurrentGame::money();
  if (money <= 0) return nullptr;
  Cheapest pick(ctx.at);
  for (MoneyInteractor* z : ctx.scene.system<TrackedComponents<MoneyInteractor>>().items()) {
    GameObject* g = z->gameObject();
    if (g->activeInHierarchy() && g != ctx.skip && !IsUpgradePad(*g)) pick.Offer(g, z->requiredMoney());
  }
  // A long walk for a part of the price is time lost serving and carrying: far zones wait until the balance
  // covers them.
  GameObject* best = pick.best();
  // With 100 in hand and 250 due, a zone 10 away is still returned, while one 20 away gives null.
  // Only the cheapest zone is tested: a dearer one close by is not tried in its place.
  if (best && money < pick.due() && VectorExtensions::DistanceXZ(ctx.at, best->transform()->position()) > kPartPayReach)
    return nullptr;
  return best;
}

int PayZoneGoals::Progress(GameObject& target, Player&) const {
  auto* z = target.GetComponent<MoneyInteractor>();
  return z ? z->requiredMoney() : 0;
}

bool PayZoneGoals::Finished(GameObject& target, Player& player) const {
  // The balance check ends a part payment: the amount due is still above 0 then, but nothing is
  // left to pay in.
  return Progress(target, player) <= 0 || CurrentGame::money() <= 0;
}

GameObject* MoneyPileGoals::Propose(const GoalContext& ctx) {
  Nearest pick(ctx.at);
  for (MoneyStackerGeneric* m : ctx.scene.system<TrackedComponents<MoneyStackerGeneric>>().items()) {
    GameObject* g = m->gameObject();
    if (g->activeInHierarchy() && g != ctx.skip && m->totalMoney() > 0) pick.Offer(g);
  }
  return pick.best();
}

int MoneyPileGoals::Progress(GameObject& target, Player&) const {
  auto* m = target.GetComponent<MoneyStackerGeneric>();
  return m ? m->totalMoney() : 0;
}

bool MoneyPileGoals::Finished(GameObject& target, Player& player) const { return Progress(target, player) <= 0; }

}  // namespace autoplay
