#include "app/autoplay/UpgradeGoals.h"

#include <limits>

#include "core/CurrentGame.h"
#include "framework/main/buildings/Constructor.h"
#include "framework/main/buildings/MoneyInteractor.h"
#include "platform/scene/TrackedComponents.h"

using Velmor::Engines::Dravik::Main::MoneyInteractor;
using Velmor::Engines::Dravik::Main::UpgradeConstructor;

namespace autoplay {

bool IsUpgradePad(GameObject& zone) {
  auto* z = zone.GetComponent<MoneyInteractor>();
  return z && dynamic_cast<UpgradeConstructor*>(z->constructor()) != nullptr;
}

GameObject* UpgradePadGoals::Propose(const GoalContext& ctx) {
  int money = CurrentGame::money();
  if (money <= 0) return nullptr;
  Nearest pick(ctx.at);
  int cheapest = std::numeric_limits<int>::max();
  for (MoneyInteractor* z : ctx.scene.system<TrackedComponents<MoneyInteractor>>().items()) {
    GameObject* g = z->gameObject();
    if (!g->activeInHierarchy() || g == ctx.skip || !IsUpgradePad(*g)) continue;
    int due = z->requiredMoney();
    if (due <= 0 || due > money) continue;
    if (due < cheapest) cheapest = due, pick.Reset();
    if (due == cheapest) pick.Offer(g);
  }
  return pick.best();
}

int UpgradePadGoals::Progress(GameObject& target, Player&) const {
  auto* z = target.GetComponent<MoneyInteractor>();
  return z ? z->requiredMoney() : 0;
}

bool UpgradePadGoals::Finished(GameObject& target, Player& player) const {
  return Progress(target, player) <= 0 || CurrentGame::money() <= 0;
}

}  // namespace autoplay
