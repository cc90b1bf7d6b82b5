#include "app/autoplay/BuildZoneGoals.h"

#include <cmath>

#include "app/PlayerSteering.h"
#include "core/CurrentGame.h"
#include "core/GameServices.h"
#include "framework/base/actors/Player.h"
#include "framework/base/products/ProductContainerBase.h"
#include "framework/base/transfer/ProductAllocaterBase.h"
#include "framework/main/buildings/Constructor.h"
#include "framework/main/buildings/ConstructorProductInteractor.h"
#include "framework/main/buildings/ConstructorRewardInteractor.h"
#include "platform/scene/TrackedComponents.h"

using Velmor::Engines::Dravik::Base::ProductAllocaterBase;
using Velmor::Engines::Dravik::Base::ProductContainerBase;
using Velmor::Engines::Dravik::Base::ProductDefinitionBase;
using Velmor::Engines::Dravik::Main::ConstructorProductInteractor;
using Velmor::Engines::Dravik::Main::ConstructorRewardInteractor;

namespace autoplay {

namespace {
ProductContainerBase* Hands(Player& p) { return p.GetComponent<ProductContainerBase>(); }

template <class Zone>
bool Open(Zone& z) {
  auto* c = z.constructor();
  return z.gameObject()->activeInHierarchy() && c && c->available && !c->isBuilt();
}

const std::vector<ConstructorProductInteractor*>& DeliveryZones(Scene& scene) {
  return scene.system<TrackedComponents<ConstructorProductInteractor>>().items();
}

// How many of `kind` the open delivery zones still ask for.
int Wanted(Scene& scene, const ProductDefinitionBase* kind) {
  int n = 0;
  for (ConstructorProductInteractor* z : DeliveryZones(scene))
    if (Open(*z))
      for (const auto& item : z->requirements.items)
        if (item.productDefinition == kind && item.amount > 0) n += item.amount;
  return n;
}

// The zone asks for a product the hands hold.
bool TakesFromHands(ConstructorProductInteractor& z, ProductContainerBase* hands) {
  if (!hands) return false;
  for (const auto& item : z.requirements.items)
    if (item.amount > 0 && item.productDefinition && hands->HasProduct(item.productDefinition)) return true;
  return false;
}

// Every product is in and the balance pays what is still due.
bool PaysTheRest(ConstructorProductInteractor& z) {
  int due = z.requiredMoney();
  return z.requirements.IsCompleted() && due > 0 && CurrentGame::money() >= due;
}

int Due(ConstructorProductInteractor& z) {
  int n = z.requiredMoney();
  for (const auto& item : z.requirements.items) n += std::max(item.amount, 0);
  return n;
}

// Whether every carried item is of a kind some open zone still asks for; `enough`: the hands hold something and
// at least as many of each carried kind as the zones ask for.
bool HandsOnlyHoldWhatIsWanted(Scene& scene, ProductContainerBase& hands, bool& enough) {
  enough = hands.productCount() > 0;
  for (auto& p : hands.products) {
    if (!p) continue;
    int wanted = Wanted(scene, p->definition);
    if (wanted == 0) return false;
    int carried = 0;
    for (auto& q : hands.products)
      if (q && q->definition == p->definition) ++carried;
    if (carried < wanted) enough = false;
  }
  return true;
}
}  // namespace

GameObject* DeliverGoals::Propose(const GoalContext& ctx) {
  ProductContainerBase* hands = Hands(ctx.player);
  Nearest pick(ctx.at);
  for (ConstructorProductInteractor* z : DeliveryZones(ctx.scene)) {
    GameObject* g = z->gameObject();
    if (g == ctx.skip || !Open(*z)) continue;
    if (TakesFromHands(*z, hands) || PaysTheRest(*z)) pick.Offer(g);
  }
  return pick.best();
}

int DeliverGoals::Progress(GameObject& target, Player&) const {
  auto* z = target.GetComponent<ConstructorProductInteractor>();
  return z ? Due(*z) : 0;
}

bool DeliverGoals::Finished(GameObject& target, Player& player) const {
  auto* z = target.GetComponent<ConstructorProductInteractor>();
  if (!z || !Open(*z)) return true;
  if (TakesFromHands(*z, Hands(player))) return false;
  return !z->requirements.IsCompleted() || z->requiredMoney() <= 0 || CurrentGame::money() <= 0;
}

GameObject* FetchForDeliveryGoals::Propose(const GoalContext& ctx) {
  ProductContainerBase* hands = Hands(ctx.player);
  if (!hands || hands->productCount() >= hands->capacity()) return nullptr;
  bool enough = false;
  if (!HandsOnlyHoldWhatIsWanted(ctx.scene, *hands, enough) || enough) return nullptr;
  Nearest pick(ctx.at);
  for (ProductAllocaterBase* a : ctx.scene.system<TrackedComponents<ProductAllocaterBase>>().items()) {
    GameObject* g = a->gameObject();
    if (!g->activeInHierarchy() || g == ctx.skip || !a->supplyJob) continue;
    // A zone handing out a kind that is wanted, even while its stock is empty: the belt refills the barrel
    // storage's a barrel a second, and the barrel crew empties it as fast; standing in it gets a share.
    bool wanted = false;
    for (const ProductDefinitionBase* kind : a->definitions) wanted |= Wanted(ctx.scene, kind) > 0;
    ProductContainerBase* stock = a->container.get();
    if (stock && stock->productCount() > 0 && stock->products.back())
      wanted |= Wanted(ctx.scene, stock->products.back()->definition) > 0;
    if (wanted) pick.Offer(g);
  }
  return pick.best();
}

int FetchForDeliveryGoals::Progress(GameObject&, Player& player) const {
  ProductContainerBase* hands = Hands(player);
  return hands ? hands->productCount() : 0;
}

bool FetchForDeliveryGoals::Finished(GameObject& target, Player& player) const {
  ProductContainerBase* hands = Hands(player);
  if (!hands || hands->productCount() >= hands->capacity()) return true;
  bool enough = false;
  return !HandsOnlyHoldWhatIsWanted(*target.scene(), *hands, enough) || enough;
}

GameObject* RewardZoneGoals::Propose(const GoalContext& ctx) {
  if (!GameServices::ads().isRewardedReady()) return nullptr;
  Nearest pick(ctx.at);
  for (ConstructorRewardInteractor* z : ctx.scene.system<TrackedComponents<ConstructorRewardInteractor>>().items())
    if (z->gameObject() != ctx.skip && Open(*z)) pick.Offer(z->gameObject());
  return pick.best();
}

int RewardZoneGoals::Progress(GameObject& target, Player&) const {
  auto* z = target.GetComponent<ConstructorRewardInteractor>();
  if (!z) return 0;
  int ring = z->fillImage ? static_cast<int>(std::lround(z->fillImage->fillAmount * 100)) : 0;
  return ring + (z->waitingForVideo() ? 1000 : 0);
}

bool RewardZoneGoals::Finished(GameObject& target, Player& player) const {
  auto* z = target.GetComponent<ConstructorRewardInteractor>();
  if (!z || !Open(*z)) return true;
  // Standing in it with the ring empty and no video asked for: the video was not watched (the zone asks again
  // only when the player walks in again).
  bool drained = !z->fillImage || z->fillImage->fillAmount <= 0;
  return drained && !z->isInteracting && !z->waitingForVideo() &&
         PlayerSteering::Arrived(player.transform()->position(), &target);
}

}  // namespace autoplay
