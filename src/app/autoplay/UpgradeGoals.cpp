/*
 * Spends the bot's money on upgrades in two ways: pads that are paid into directly, and pads whose
 * popup sells levels. Both measure the balance against CheapestConstructionDue, so open
 * constructions keep their claim on the money. For popups, Propose and Finished ask the same
 * PadWorth, and AtTarget buys through the popup's own buttons while the bot is at the pad. Prices
 * and balance are read afresh on each call, so a purchase changes the next answer without any
 * state kept here.
 */
#include "app/autoplay/UpgradeGoals.h"

#include "core/CurrentGame.h"
#include "crews/BarrelEmplyeeManager.h"
#include "crews/PumperManager.h"
#include "factories/Forklift.h"
#include "factories/ForkliftUpgradePopup.h"
#include "framework/main/buildings/Constructor.h"
#include "framework/main/buildings/MoneyInteractor.h"
#include "framework/main/upgrades/UpgradePopupInteractor.h"
#include "framework/main/upgrades/UpgradesPopup.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/scene/TrackedComponents.h"
#include "platform/ui/Button.h"

using Velmor::Engines::Dravik::Main::MoneyInteractor;
using Velmor::Engines::Dravik::Main::UpgradeConstructor;
using Velmor::Engines::Dravik::Main::UpgradeItem;
using Velmor::Engines::Dravik::Main::UpgradeItemInfo;
using Velmor::Engines::Dravik::Main::UpgradePopupInteractor;
using Velmor::Engines::Dravik::Main::Upgrader;
using Velmor::Engines::Dravik::Main::UpgradesPopup;
using Velmor::Engines::Dravik::Main::UpgradesPopupItem;

namespace autoplay {

// Told apart by the type of the zone's constructor; a zone without a MoneyInteractor is no upgrade
// pad.
bool IsUpgradePad(GameObject& zone) {
  auto* z = zone.GetComponent<MoneyInteractor>();
  return z && dynamic_cast<UpgradeConstructor*>(z->constructor()) != nullptr;
}

// Returns 0 when nothing is due, and 0 also marks "none found yet" inside the loop: dues of 0, 300
// and 120 give 120.
int CheapestConstructionDue(Scene& scene) {
  int due = 0;
  for (MoneyInteractor* z : scene.system<TrackedComponents<MoneyInteractor>>().items()) {
    GameObject* g = z->gameObject();
    if (!g->activeInHierarchy() || IsUpgradePad(*g)) continue;
    if (int d = z->requiredMoney(); d > 0 && (due == 0 || d < due)) due = d;
  }
  return due;
}

GameObject* UpgradePadGoals::Propose(const GoalContext& ctx) {
  // A construction the balance covers comes first: the progression before the upgrades.
  int money = CurrentGame::money();
  int next = CheapestConstructionDue(ctx.scene);
  // With 500 in hand and a construction at 300 the upgrades wait; with 200 in hand they may go
  // ahead, as the construction is out of reach for now.
  if (money <= 0 || (next > 0 && money >= next)) return nullptr;
  Cheapest pick(ctx.at);
  for (MoneyInteractor* z : ctx.scene.system<TrackedComponents<MoneyInteractor>>().items()) {
    GameObject* g = z->gameObject();
    if (!g->activeInHierarchy() || g == ctx.skip || !IsUpgradePad(*g)) continue;
    if (int due = z->requiredMoney(); due <= money) pick.Offer(g, due);
  }
  return pick.best();
}

// The amount still due, so it falls as money goes in. A target that is no money zone gives 0,
// which Finished takes as done.
int UpgradePadGoals::Progress(GameObject& target, Player&) const {
  auto* z = target.GetComponent<MoneyInteractor>();
  return z ? z->requiredMoney() : 0;
}

bool UpgradePadGoals::Finished(GameObject& target, Player& player) const {
  return Progress(target, player) <= 0 || CurrentGame::money() <= 0;
}

}  // namespace autoplay

// --- upgrades sold in popups ---------------------------------------------------------------------------

namespace autoplay {

namespace {
// A step is worth buying while it costs at most this share of the balance and what is left still pays for the
// cheapest construction open now: the progression keeps its money, and the step raises the income on the way.
constexpr int kBalanceShare = 8;

// A price of 100 needs a balance of at least 800, and the 700 left must cover the cheapest
// construction: one at 700 passes, one at 701 does not. A price of 0 means there is nothing to buy
// and is refused.
bool Worth(Scene& scene, int price) {
  int money = CurrentGame::money();
  return price > 0 && price * kBalanceShare <= money && money - price >= CheapestConstructionDue(scene);
}

// Whether the worker an item levels (its method "SetEmployee_<n>_Level" on a crew) has been hired: the
// workers' popup has no row for one who has not.
bool WorkerHired(Scene& scene, const UpgradeItem& item) {
  const std::string& m = item.methodConfig.method;
  // The prefix is 12 characters long, so index 12 holds the worker's digit and the size test
  // guards that read. Methods of another form depend on no worker and pass.
  if (m.rfind("SetEmployee_", 0) != 0 || m.size() < 13) return true;
  int n = m[12] - '0';
  if (item.methodConfig.type == "BarrelEmplyeeManager") {
    auto* crew = scene.FindObjectOfType<BarrelEmplyeeManager>();
    // Workers count from 1: "SetEmployee_3_Level" needs at least three actors. A crew missing from
    // the scene counts as not hired.
    return crew && static_cast<int>(crew->actors.size()) >= n;
  }
  if (item.methodConfig.type == "PumperManager") {
    auto* pumpers = scene.FindObjectOfType<PumperManager>();
    return pumpers && pumpers->HiredCount() >= n;
  }
  return true;
}

// The price of the forklift's next level as its popup's template lists it; 0 at the last level.
int ForkliftNextPrice() {
  auto json = Resources::TemplateJson(ForkliftUpgradePopup::kResource);
  if (!json || !json->contains("components")) return 0;
  for (const Json& c : (*json)["components"])
    if (c.value("type", "") == "ForkliftUpgradePopup" && c.contains("definitions")) {
      // The list is indexed by level: with four definitions, level 2 reads entry 3, while level 3
      // would need entry 4 and gives 0, which Worth refuses.
      size_t next = static_cast<size_t>(Forklift::level()) + 1;
      const Json& defs = c["definitions"];
      return next < defs.size() ? defs[next].value("price", 0) : 0;
    }
  return 0;
}

// One item worth buying is enough. Since Finished asks this too, the bot stays at a pad until none
// is left.
bool PadWorth(Scene& scene, GameObject& pad) {
  if (pad.GetComponent<FrokliftPopupInteractor>()) return Worth(scene, ForkliftNextPrice());
  auto* interactor = pad.GetComponent<UpgradePopupInteractor>();
  Upgrader* u = interactor && !interactor->disable ? interactor->upgrader.get() : nullptr;
  if (!u) return false;
  for (const UpgradeItem& item : u->upgrades) {
    const UpgradeItemInfo* info = item.info();
    if (info && Worth(scene, info->price) && WorkerHired(scene, item)) return true;
  }
  return false;
}
}  // namespace

GameObject* UpgradePopupGoals::Propose(const GoalContext& ctx) {
  if (CurrentGame::money() <= 0) return nullptr;
  Nearest pick(ctx.at);
  // Both kinds of pad go through the same pick, so the nearest wins whichever popup it opens.
  auto offer = [&](Behaviour* b) {
    GameObject* g = b->gameObject();
    if (g->activeInHierarchy() && g != ctx.skip && PadWorth(ctx.scene, *g)) pick.Offer(g);
  };
  for (UpgradePopupInteractor* pad : ctx.scene.FindObjectsOfType<UpgradePopupInteractor>()) offer(pad);
  for (FrokliftPopupInteractor* pad : ctx.scene.FindObjectsOfType<FrokliftPopupInteractor>()) offer(pad);
  return pick.best();
}

// Does nothing until the popup that belongs to this kind of pad exists, and buys at most one level
// per call.
void UpgradePopupGoals::AtTarget(GameObject& target, Player&) {
  Scene* scene = target.scene();
  if (!scene) return;
  if (ForkliftUpgradePopup* f = ForkliftUpgradePopup::instance.get(); f && target.GetComponent<FrokliftPopupInteractor>()) {
    Button* buy = f->buyButton.get();
    if (buy && buy->gameObject()->activeInHierarchy() && Worth(*scene, ForkliftNextPrice()) && buy->Click())
      Log::Info("[BOT] upgrade popup: forklift to level {0}", Forklift::level() + 1);
    return;
  }
  UpgradesPopup* popup = UpgradesPopup::instance.get();
  if (!popup || !target.GetComponent<UpgradePopupInteractor>()) return;
  for (auto& r : popup->items) {
    UpgradesPopupItem* row = r.get();
    UpgradeItem* item = row ? row->upgradeItem() : nullptr;
    const UpgradeItemInfo* info = item ? item->info() : nullptr;
    Button* buy = row ? row->buyButton.get() : nullptr;
    // Worth is asked again for each row, because PadWorth only promised that some item on the pad
    // was worth it.
    if (!info || !buy || !buy->gameObject()->activeInHierarchy() || !Worth(*scene, info->price)) continue;
    if (buy->Click()) {
      Log::Info("[BOT] upgrade popup: {0} to level {1}", item->title, item->currentLevel());
      return;
    }
  }
}

// Goes up with each level bought: items at levels 2, 0 and 3 give 5, and one more step gives 6.
int UpgradePopupGoals::Progress(GameObject& target, Player&) const {
  if (target.GetComponent<FrokliftPopupInteractor>()) return Forklift::level();
  auto* interactor = target.GetComponent<UpgradePopupInteractor>();
  Upgrader* u = interactor ? interactor->upgrader.get() : nullptr;
  int levels = 0;
  if (u)
    for (const UpgradeItem& item : u->upgrades) levels += item.currentLevel();
  return levels;
}

bool UpgradePopupGoals::Finished(GameObject& target, Player&) const {
  Scene* scene = target.scene();
  // The scene test must come before PadWorth, which takes the scene by reference.
  return CurrentGame::money() <= 0 || !scene || !PadWorth(*scene, target);
}

}  // namespace autoplay
