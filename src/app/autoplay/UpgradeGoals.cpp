/*
 * Picks the cheapest upgrade the balance covers in full and follows the payment by what is still
 * due. Propose filters the pay zones through IsUpgradePad, and Finished tests the same figure that
 * Progress reports.
 */
#include "app/autoplay/UpgradeGoals.h"

#include "core/CurrentGame.h"
#include "framework/main/buildings/Constructor.h"
#include "framework/main/buildings/MoneyInteractor.h"
#include "platform/scene/TrackedComponents.h"

using Velmor::Engines::Dravik::Main::MoneyInteractor;
using Velmor::Engines::Dravik::Main::UpgradeConstructor;

namespace autoplay {

bool IsUpgradePad(GameObject& zone) {
  auto* z = zone.GetComponent<MoneyInteractor>();
  // The type of constructor behind the zone decides; dynamic_cast gives null for a null or
  // different constructor, so neither counts as an upgrade.
  return z && dynamic_cast<UpgradeConstructor*>(z->constructor()) != nullptr;
}

GameObject* UpgradePadGoals::Propose(const GoalContext& ctx) {
  int money = CurrentGame::money();
  if (money <= 0) return nullptr;
  Cheapest pick(ctx.at);
  for (MoneyInteractor* z : ctx.scene.system<TrackedComponents<MoneyInteractor>>().items()) {
    GameObject* g = z->gameObject();
    if (!g->activeInHierarchy() || g == ctx.skip || !IsUpgradePad(*g)) continue;
    if (int due = z->requiredMoney(); due <= money) pick.Offer(g, due);
  }
  return pick.best();
}

int UpgradePadGoals::Progress(GameObject& target, Player&) const {
  auto* z = target.GetComponent<MoneyInteractor>();
  return z ? z->requiredMoney() : 0;
}

bool UpgradePadGoals::Finished(GameObject& target, Player& player) const {
  // A target without a MoneyInteractor reports 0 due and so counts as finished.
  return Progress(target, player) <= 0 || CurrentGame::money() <= 0;
}

}  // namespace autoplay
