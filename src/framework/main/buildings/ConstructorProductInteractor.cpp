/*
 * Collects products and money from a player standing in the zone and completes it through
 * BuildZone when both are in. Load settles what is still due, then either builds at once or draws
 * the panel. Entering starts Tick, which handles held money, product takes, payment, completion
 * and redrawing, in that order. Product amounts live in requirements and are stored as one list;
 * the money lives in _due, whose held payments are linked to the balance. done_ closes the zone
 * once Build has begun.
 */
#include "framework/main/buildings/ConstructorProductInteractor.h"

#include <algorithm>

#include "core/CurrentGame.h"
#include "core/GameSounds.h"
#include "core/SceneUtility.h"
#include "framework/base/products/ProductContainerBase.h"
#include "framework/main/buildings/BuildZone.h"
#include "framework/main/buildings/Constructor.h"
#include "framework/main/buildings/ConstructorUI.h"
#include "platform/json/FieldJson.h"
#include "platform/log/Log.h"
#include "platform/physics/Colliders.h"
#include "platform/time/Time.h"
#include "platform/tween/Tweens.h"

namespace Velmor::Engines::Dravik::Main {

const StoredKey ConstructorProductInteractor::kRequirementsKey{"ConstructorProductInteractor", "building key_object",
                                                               "", ""};
const StoredKey ConstructorProductInteractor::kMoneyKey{"ConstructorProductInteractor", "building key_object", "",
                                                        "_money"};

// An empty list counts as complete, so a zone with no requirements waits for its money alone.
// Amounts of 0 or below are done too.
bool RequirementsSaveData::IsCompleted() const {
  return std::none_of(items.begin(), items.end(), [](const RequirementItem& i) { return i.amount > 0; });
}

int ConstructorProductInteractor::requiredMoney() { return _due.get(); }

void ConstructorProductInteractor::setRequiredMoney(int v) { _due.set(v); }

Constructor* ConstructorProductInteractor::constructor() {
  return BuildZone::FindConstructor(*this, mConstructor, constructorLooked_);
}

void ConstructorProductInteractor::Load() {
  // Renamed before the keys are first composed, so they follow the constructor's name.
  if (Constructor* c = constructor()) Base::SetName(gameObject(), c->gameObject()->name + "_interactor");
  // The level's amounts are copied before ReadStoredAmounts overwrites them in requirements,
  // because they are the ceiling for what was stored. One entry goes in per item, so both lists
  // share an index, and a negative amount becomes 0 so that the clamp's bounds stay in order.
  sceneAmounts_.clear();
  for (const RequirementItem& item : requirements.items) sceneAmounts_.push_back(std::max(item.amount, 0));
  ReadStoredAmounts();
  if (Complete())
    Build(false);
  else
    Refresh();
}

void ConstructorProductInteractor::ReadStoredAmounts() {
  if (!_saved.exists()) return;
  std::string text = _saved.get();
  std::string error;
  std::optional<Json> json = ParseJson(text, &error);
  const Json* items = json && json->is_object() && json->contains("items") ? &(*json)["items"] : nullptr;
  std::string shown = text.size() > 80 ? text.substr(0, 80) + "..." : text;
  if (!items || !items->is_array()) {
    _saved.WarnOnce(shown, "the level's list", json ? "no list of items" : "unreadable JSON: " + error);
    return;
  }
  // What is put right is said once, in one warning: the first reason found.
  std::string why;
  // Goes by the level's list, so extra stored items are ignored. With level amounts 5, 3, 2 and
  // stored amounts 2, 9, the result is 2, 3, 2: the 9 is clamped to 3, the missing third keeps its
  // 2, and the warning mentions only the 9.
  for (size_t i = 0; i < requirements.items.size(); ++i) {
    int scene = sceneAmounts_[i];
    int& amount = requirements.items[i].amount;
    amount = scene;
    if (i >= items->size()) {
      if (why.empty())
        why = "the save holds " + std::to_string(items->size()) + " of the level's " +
              std::to_string(requirements.items.size()) + " requirements; the others keep the level's amounts";
      continue;
    }
    const Json& stored = (*items)[i];
    if (!stored.is_object() || !stored.contains("amount") || !stored["amount"].is_number_integer()) {
      if (why.empty()) why = "requirement " + std::to_string(i) + " has no whole amount; it keeps the level's";
      continue;
    }
    // Read wider than int so that a stored 3000000000 is still seen as out of range; after the
    // clamp the value fits an int.
    long long v = stored["amount"].get<long long>();
    if (v < 0 || v > scene) {
      if (why.empty())
        why = "requirement " + std::to_string(i) + " holds " + std::to_string(v) + ", outside 0.." +
              std::to_string(scene);
      v = std::clamp<long long>(v, 0, scene);
    }
    amount = static_cast<int>(v);
  }
  if (!why.empty()) _saved.WarnOnce(shown, "the stored list put right", why);
}

void ConstructorProductInteractor::Save() {
  if (!isPermanent) return;
  // Items already at 0 are written too, since loading matches the stored list to the level's by
  // position.
  _saved.set(RecordToJsonText(requirements));
}

void ConstructorProductInteractor::Refresh() {
  Transform* contents = uiContents.get();
  if (contents && contents->childCount() == 0) {
    rows_.clear();
    // Rows are named for what they count ("Money", the product's name), so tools and tests find them.
    auto row = [&](const std::string& name, Sprite sprite, int amount) {
      ConstructorItemUI* ui = Base::VelmorInstantiateAs<ConstructorItemUI>(constructorItemUIPrefab, contents);
      if (!ui) {
        Log::Warning("[BUILD] {0}: the row template makes no ConstructorItemUI", gameObject()->path());
      } else {
        Base::SetName(ui->gameObject(), name);
        ui->Init(sprite, amount);
      }
      // A failed row is kept as null so that row 0 stays the money and row i + 1 stays requirement
      // i.
      rows_.push_back(ui);
    };
    row("Money", moneySprite, requiredMoney());
    for (const RequirementItem& item : requirements.items) {
      Base::ProductDefinitionBase* kind = item.productDefinition;
      row(kind ? kind->name : "Product", kind ? kind->icon : Sprite{}, item.amount);
    }
  }
  auto show = [](ConstructorItemUI* ui, int amount) {
    if (!ui) return;
    ui->gameObject()->SetActive(amount > 0);
    if (amount > 0) ui->Refresh(amount);
  };
  if (!rows_.empty()) show(rows_[0].get(), requiredMoney());
  for (size_t i = 0; i < requirements.items.size() && i + 1 < rows_.size(); ++i)
    show(rows_[i + 1].get(), requirements.items[i].amount);
}

void ConstructorProductInteractor::Build(bool _animate) {
  // Once only, as a pay zone (docs/buildings.md).
  if (done_) return;
  // Set before BuildZone::Complete, so a call that comes back here meanwhile returns at the top.
  done_ = true;
  isInteracting = false;
  _due.set(0);
  BuildZone::Complete(*this, constructor(), _animate);
}

void ConstructorProductInteractor::OnTriggerEnter(Collider& other) {
  Constructor* c = constructor();
  if (done_ || !c || !c->available || !other.CompareTag("Player")) return;
  isInteracting = true;
  // A second entry without an exit would otherwise leave two ticks running, each taking products
  // and money at its own pace.
  if (ticker.isRunning()) StopCoroutine(ticker);
  ticker = StartCoroutine(Tick(other.gameObject()));
}

void ConstructorProductInteractor::OnTriggerExit(Collider& other) {
  if (!other.CompareTag("Player")) return;
  isInteracting = false;
  if (ticker.isRunning()) StopCoroutine(ticker);
}

// Frees the item from the stack while keeping its place in the world. The old tweens are killed
// before the new ones start, since a later Kill would end those as well. The move takes 0.2 s and
// the shrink 0.3 s, so the item finishes shrinking at the zone's position.
void ConstructorProductInteractor::FlyIn(Base::ProductItem& item) {
  Transform* t = item.transform();
  t->SetParent(nullptr, true);
  Tweens::Kill(t);
  Tweens::Move(t, transform()->position(), 0.2f);
  Ref<GameObject> flying = item.gameObject();
  Tweens::Scale(t, Vec3::zero(), 0.3f).OnComplete([flying] {
    if (flying) ::Destroy(flying.get());
  });
}

void ConstructorProductInteractor::TakeProducts(Base::ProductContainerBase& container) {
  bool took = false;
  for (RequirementItem& need : requirements.items) {
    if (need.amount <= 0 || !need.productDefinition || !container.HasProduct(need.productDefinition)) continue;
    Base::ProductItem* item = container.UseProduct(need.productDefinition, gameObject());
    if (!item) continue;
    FlyIn(*item);
    --need.amount;
    took = true;
  }
  if (took) GameSounds::Play("thud");
  Save();
}

// Tick calls this only when timer has reached tick. Whole intervals are taken off the timer and
// the rest is kept: 0.25 s at a tick of 0.1 with 2 intervals planned leaves 0.05 s towards the
// next payment.
void ConstructorProductInteractor::PayElapsed(float& timer, float tick) {
  // No start interval (tickDuration 0 or less) while the player steers: no whole interval to count.
  if (!(tick > 0) || requiredMoney() <= 0) return;
  int balance = CurrentGame::money();
  BuildZone::Payment p = BuildZone::Plan(requiredMoney(), moneyForOneTick, timer, tick, balance);
  if (p.taken > 0) BuildZone::Show(*gameObject());
  // A flow between two stored values, as in a pay zone: both ends held and written together.
  Stored::Link(_due, CurrentGame::storedMoney());
  CurrentGame::holdMoney(balance - p.taken);
  if (p.left <= 0)
    _due.set(0);  // the money part is done: written now, with the balance
  else
    _due.hold(p.left);
  timer -= tick * static_cast<float>(p.intervals);
}

void ConstructorProductInteractor::PacePayment() {
  if (!_due.pending() || !pace_.Due()) return;
  _due.flush();
  pace_.Wrote();
}

// zone is a Ref because the zone may be destroyed before the routine's frame; there is then
// nothing left to flush.
ConstructorProductInteractor::PaymentFlow::~PaymentFlow() {
  if (ConstructorProductInteractor* z = zone.get()) z->_due.flush();
}

Routine ConstructorProductInteractor::Tick(Ref<GameObject> _interactor) {
  Ref<Base::ProductContainerBase> container;
  if (GameObject* g = _interactor.get()) container = g->GetComponent<Base::ProductContainerBase>();
  if (!container) {
    // Something tagged "Player" without a carried stack (a driven vehicle's body, say): nothing to take from.
    Log::Warning("[BUILD] {0}: {1} carries no products; the zone ignores it", gameObject()->path(),
                 _interactor ? _interactor->path() : std::string("a destroyed object"));
    isInteracting = false;
    co_return;
  }
  // Ends the money flow however the routine ends (the player leaves, the zone is built).
  PaymentFlow flow{this};
  pace_.Start();
  // A take every `interval`; the time over an interval is kept, so the takes keep the same pace at any
  // frame rate.
  const float interval = std::max(productTickDuration, 0.01f);
  float productTimer = 0;
  float timer = 0;
  float tick = tickDuration;
  while (isInteracting && !done_) {
    co_await WaitForEndOfFrame();
    if (!container) co_return;
    PacePayment();
    // Steering stops both timers without clearing them and puts the tick back to its start value,
    // so Accelerate starts over afterwards.
    if (BuildZone::Steering()) {
      tick = tickDuration;
    } else {
      float dt = Time::deltaTime();
      productTimer += dt;
      timer += dt;
      tick = BuildZone::Accelerate(tick);
    }
    // A long frame can cover several takes: at an interval of 0.5 a timer of 1.2 gives two and
    // keeps 0.2. The 1e-6 lets a sum of frame times that rounds just under the interval count, and
    // the 0.01 floor on interval keeps this loop from running for ever.
    while (productTimer >= interval - 1e-6f) {
      productTimer -= interval;
      TakeProducts(*container);
    }
    if (timer >= tick) PayElapsed(timer, tick);
    if (Complete()) {
      Build(true);
      co_return;
    }
    Refresh();
  }
}

}  // namespace Velmor::Engines::Dravik::Main

using Velmor::Engines::Dravik::Main::ConstructorProductInteractor;
using Velmor::Engines::Dravik::Main::RequirementItem;
using Velmor::Engines::Dravik::Main::RequirementsSaveData;
REGISTER_RECORD(RequirementItem) {
  t.Field("productDefinition", &RequirementItem::productDefinition);
  t.Field("amount", &RequirementItem::amount);
}
// ReadStoredAmounts looks up "items" and "amount" by literal name, so a field renamed here must be
// renamed there too, and amounts already stored under the old name would no longer be read.
REGISTER_RECORD(RequirementsSaveData) { t.Field("items", &RequirementsSaveData::items); }
REGISTER_TYPE(ConstructorProductInteractor) {
  t.Field("uiContents", &ConstructorProductInteractor::uiContents);
  t.Field("constructorItemUIPrefab", &ConstructorProductInteractor::constructorItemUIPrefab);
  t.Field("moneySprite", &ConstructorProductInteractor::moneySprite);
  t.Field("requirements", &ConstructorProductInteractor::requirements);
  t.Field("moneyAmount", &ConstructorProductInteractor::moneyAmount);
  t.Field("tickDuration", &ConstructorProductInteractor::tickDuration);
  t.Field("moneyForOneTick", &ConstructorProductInteractor::moneyForOneTick);
  t.Field("productTickDuration", &ConstructorProductInteractor::productTickDuration);
  t.Field("isInteracting", &ConstructorProductInteractor::isInteracting);
}
