/*
 * Picks where the bot goes at the harbour and answers the chest pop-up. Both Propose methods scan
 * components the scene tracks, drop inactive candidates and the skipped one, and return the
 * nearest one left, or null. The chest goal reads progress and completion from the chest's
 * collider alone, while the cargo goal leaves both to PickUpGoals. ChestPopupAnswer stands apart
 * from the goals: it must be called every frame, since it adds up how long the pop-up has been
 * open.
 */
#include "app/autoplay/HarbourGoals.h"

#include <algorithm>

#include "app/AutoplayGoods.h"
#include "framework/base/actors/Player.h"
#include "framework/base/transfer/ProductAllocaterBase.h"
#include "logistics/CraneArea.h"
#include "platform/log/Log.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TrackedComponents.h"
#include "platform/ui/Button.h"
#include "services/TreasureChest.h"

namespace autoplay {

namespace {
// A chest without a collider counts as closed too, so Propose passes it over and Finished lets go
// of it.
bool Closed(GameObject& chest) {
  Collider* c = chest.GetComponent<Collider>();
  return !c || !c->enabled();
}

Button* ButtonBelow(GameObject* popup, const char* path) {
  Transform* t = popup ? popup->transform()->Find(path) : nullptr;
  return t ? t->gameObject()->GetComponent<Button>() : nullptr;
}
}  // namespace

GameObject* ShipCargoGoals::Propose(const GoalContext& ctx) {
  using Velmor::Engines::Dravik::Base::ProductAllocaterBase;
  using Velmor::Engines::Dravik::Base::ProductContainerBase;
  auto* hands = ctx.player.GetComponent<ProductContainerBase>();
  if (!hands || hands->productCount() > 0 || !AutoplayGoods::ShipWaiting(&ctx.scene)) return nullptr;
  // What the harbour takes now: its intake's kinds, while its drop zone has room for a handful.
  const ProductAllocaterBase* harbour = nullptr;
  for (CraneArea* crane : ctx.scene.system<TrackedComponents<CraneArea>>().items()) {
    ProductContainerBase* drop = crane->DropZoneContainer.get();
    // The free room must hold a full load: with capacity 10, 7 inside and hands for 4, the 3
    // places left are too few.
    if (crane->gameObject()->activeInHierarchy() && drop && drop->capacity() - drop->productCount() >= hands->capacity())
      harbour = drop->GetComponent<ProductAllocaterBase>();
  }
  if (!harbour) return nullptr;
  Nearest pick(ctx.at);
  for (ProductAllocaterBase* a : ctx.scene.system<TrackedComponents<ProductAllocaterBase>>().items()) {
    GameObject* g = a->gameObject();
    ProductContainerBase* stock = a->container.get();
    // The empty test must stay ahead of back() below, which needs at least one product.
    if (!g->activeInHierarchy() || g == ctx.skip || !a->supplyJob || !stock || stock->productCount() == 0) continue;
    auto* top = stock->products.back().get();
    const auto& kinds = harbour->definitions;
    if (top && std::find(kinds.begin(), kinds.end(), top->definition) != kinds.end()) pick.Offer(g);
  }
  return pick.best();
}

GameObject* TreasureChestGoals::Propose(const GoalContext& ctx) {
  Nearest pick(ctx.at);
  for (TreasureChest* chest : ctx.scene.system<TrackedComponents<TreasureChest>>().items()) {
    GameObject* g = chest->gameObject();
    // Still growing in: at scale 0.5 the chest waits, at 0.95 it is offered.
    if (g == ctx.skip || !g->activeInHierarchy() || Closed(*g) || g->transform()->localScale().x < 0.9f) continue;
    pick.Offer(g);
  }
  return pick.best();
}

int TreasureChestGoals::Progress(GameObject& target, Player&) const { return Closed(target) ? 1 : 0; }

bool TreasureChestGoals::Finished(GameObject& target, Player&) const { return Closed(target); }

bool ChestPopupAnswer::Frame(float dt) {
  Scene* scene = Scene::current();
  TreasureChestUI* ui = scene ? scene->FindObjectOfType<TreasureChestUI>() : nullptr;
  // Clearing the time here gives the next pop-up its full wait.
  if (!ui || ui->hiding()) {
    open_ = 0;
    return false;
  }
  open_ += dt;
  GameObject* popup = ui->gameObject();
  if (Button* watch = ButtonBelow(popup, "Inside/Watch"); watch && watch->IsInteractable() && watch->Click()) {
    Log::Info("[BOT] chest: watching the video for {0}", ui->_moneyAmount);
    return true;
  }
  GameObject* noThanks = ui->noThanksButton.get();
  // A click that fails is tried again next frame, as open_ stays past the limit until the pop-up
  // hides.
  if (open_ >= kGiveUpSeconds && noThanks && noThanks->transform()->localScale().x > 0.9f)
    if (Button* b = noThanks->GetComponent<Button>(); b && b->Click()) Log::Info("[BOT] chest: no video; no thanks");
  return true;
}

}  // namespace autoplay
