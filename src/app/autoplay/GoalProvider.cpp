/*
 * Builds the bot's sorted list of goal providers and settles which of several candidate targets
 * wins. Cheapest filters offers by amount due and hands the survivors to its Nearest, which
 * compares ground distance and falls back on the hierarchy paths for exact ties.
 */
#include "app/autoplay/GoalProvider.h"

#include <algorithm>

#include "app/autoplay/BuildZoneGoals.h"
#include "app/autoplay/CrewGoals.h"
#include "app/autoplay/HarbourGoals.h"
#include "app/autoplay/MoneyGoals.h"
#include "app/autoplay/OilGoals.h"
#include "app/autoplay/ProductGoals.h"
#include "app/autoplay/StationGoals.h"
#include "app/autoplay/UpgradeGoals.h"
#include "app/autoplay/VideoGoals.h"
#include "core/SceneUtility.h"
#include "platform/scene/Scene.h"

namespace autoplay {

std::vector<std::unique_ptr<GoalProvider>> MakeProviders(bool videos) {
  std::vector<std::unique_ptr<GoalProvider>> out;
  out.push_back(std::make_unique<PlugGunGoals>());
  out.push_back(std::make_unique<ServePumpGoals>());
  out.push_back(std::make_unique<AwaitPaymentGoals>());
  out.push_back(std::make_unique<HireZoneGoals>());
  out.push_back(std::make_unique<UpgradePadGoals>());
  out.push_back(std::make_unique<UpgradePopupGoals>());
  out.push_back(std::make_unique<PayZoneGoals>());
  out.push_back(std::make_unique<TreasureChestGoals>());
  out.push_back(std::make_unique<MoneyPileGoals>());
  out.push_back(std::make_unique<ShipCargoGoals>());
  out.push_back(std::make_unique<DrillerPadGoals>());
  out.push_back(std::make_unique<DrillerPadGoals>(true));
  out.push_back(std::make_unique<DropOffGoals>());
  out.push_back(std::make_unique<TrashGoals>());
  out.push_back(std::make_unique<PickUpGoals>());
  out.push_back(std::make_unique<DeliverGoals>());
  out.push_back(std::make_unique<FetchForDeliveryGoals>());
  if (videos) {
    out.push_back(std::make_unique<RewardZoneGoals>());
    out.push_back(std::make_unique<ProspectionGoals>());
    out.push_back(std::make_unique<GarageVideoGoals>());
    out.push_back(std::make_unique<HireVideoGoals>());
  }
  // Stable, so providers of equal priority keep the order they were pushed in:
  // FetchForDeliveryGoals and RewardZoneGoals both return 305, and the fetch is asked first.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->priority() > b->priority(); });
  return out;
}

namespace {
// Sibling indices from the root down: compared in order they give the depth-first hierarchy order.
std::vector<size_t> HierarchyPath(const GameObject* g) {
  std::vector<size_t> path;
  for (; g; g = g->parent()) {
    const auto& siblings = g->parent() ? g->parent()->children() : g->scene()->roots();
    size_t i = 0;
    while (i < siblings.size() && siblings[i].get() != g) ++i;
    path.push_back(i);
  }
  // The walk went from the object up to its root, so the indices were gathered deepest first.
  std::reverse(path.begin(), path.end());
  return path;
}
}  // namespace

// Vectors compare lexicographically, and a prefix is the smaller: a parent at {0, 2} comes before
// its child at {0, 2, 1}, which comes before {0, 3}.
bool EarlierInHierarchy(const GameObject* a, const GameObject* b) { return HierarchyPath(a) < HierarchyPath(b); }

void Nearest::Reset() {
  best_ = nullptr;
  distance_ = std::numeric_limits<float>::max();
}

void Nearest::Offer(GameObject* g) {
  float d = VectorExtensions::DistanceXZ(from_, g->transform()->position());
  if (d < distance_ || (best_ && d == distance_ && EarlierInHierarchy(g, best_))) {
    best_ = g;
    distance_ = d;
  }
}

void Cheapest::Offer(GameObject* g, int due) {
  if (due <= 0 || due > due_) return;
  // A lower price discards the nearest pick so far, or a closer but dearer target would still win.
  // Offers of 50, 30 and 30 drop the first and leave the two at 30 to compete on distance.
  if (due < due_) due_ = due, nearest_.Reset();
  nearest_.Offer(g);
}

}  // namespace autoplay
