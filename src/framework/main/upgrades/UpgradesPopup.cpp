/*
 * Builds the upgrades popup from templates and sells level steps through its rows. Show creates
 * the popup, which adds a row for each upgrade and slides in; a click on a row ends in Buy, which
 * checks level and balance, takes the money, raises the level and has the rows redrawn. `instance`
 * stays set from opening until the slide out has finished, which keeps a second popup from opening
 * meanwhile. Rows keep an upgrader and an index, and look their item up on each use.
 */
#include "framework/main/upgrades/UpgradesPopup.h"

#include "core/CurrentGame.h"
#include "core/GameSounds.h"
#include "core/Refusal.h"
#include "core/SceneUtility.h"
#include "platform/log/Log.h"
#include "platform/scene/StaticState.h"
#include "platform/services/Haptics.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Velmor::Engines::Dravik::Main {

Ref<UpgradesPopup> UpgradesPopup::instance;

namespace {
void ResetPopup() { UpgradesPopup::instance = nullptr; }
}  // namespace
// The static reference would otherwise carry over from one scene to the next.
REGISTER_STATIC(UpgradesPopup, StaticLifetime::SceneLoad, &ResetPopup);

// --- the popup ------------------------------------------------------------------------------------------

void UpgradesPopup::Show(Upgrader* _upgrader, const std::string& _resource) {
  // Also true while the last popup slides out, since hideClass clears the reference only at the
  // end.
  if (instance) return;
  UpgradesPopup* popup = create(_resource);
  if (!popup) return;
  instance = popup->ShowClass(_upgrader);
  Log::Info("[UPGRADE] popup {0} open with {1} rows", _resource, popup->items.size());
}

void UpgradesPopup::hide() {
  if (UpgradesPopup* open = instance.get()) open->hideClass();
}

UpgradesPopup* UpgradesPopup::create(const std::string& _resourcePath) {
  GameObject* g = Base::VelmorInstantiate(TemplateRef{_resourcePath, {}}, nullptr);
  UpgradesPopup* popup = g ? g->GetComponent<UpgradesPopup>() : nullptr;
  if (!popup) {
    Log::Warning("[UPGRADE] the popup template \"{0}\" is missing or has no popup on its root", _resourcePath);
    // The object already exists in the scene at this point, so a template without the component
    // has to be removed again.
    if (g) g->scene()->Destroy(g);
    return nullptr;
  }
  g->transform()->SetAsLastSibling();
  g->name = _resourcePath;
  return popup;
}

UpgradesPopup* UpgradesPopup::ShowClass(Upgrader* _upgrader) {
  upgrader = _upgrader;
  if (_upgrader)
    for (int i = 0; i < static_cast<int>(_upgrader->upgrades.size()); ++i) AddRow(i);
  SlideIn();
  return this;
}

UpgradesPopupItem* UpgradesPopup::AddRow(int index) {
  Upgrader* u = upgrader.get();
  if (!u || index < 0 || index >= static_cast<int>(u->upgrades.size())) return nullptr;
  GameObject* g = Base::VelmorInstantiate(upgradesPopupItemPrefab, contents ? contents.get() : transform());
  UpgradesPopupItem* row = g ? g->GetComponent<UpgradesPopupItem>() : nullptr;
  if (!row) {
    Log::Warning("[UPGRADE] {0}: the row template \"{1}\" is missing or has no row on its root", gameObject()->path(),
                 upgradesPopupItemPrefab.name);
    if (g) g->scene()->Destroy(g);
    return nullptr;
  }
  g->name = "Row_" + std::to_string(index + 1);
  // The row gets the address of the element inside the upgrader's list, not of a copy; init finds
  // the index by that address.
  row->init(this, &u->upgrades[static_cast<size_t>(index)]);
  items.emplace_back(row);
  return row;
}

void UpgradesPopup::SlideIn() {
  // The rows were filled a moment ago by init, so noting the balance here spares Update a needless
  // refresh on the next frame.
  refreshedMoney_ = CurrentGame::money();
  RectTransform* rt = insideRect.get();
  if (!rt) return;
  Tweens::Kill(rt);
  rt->anchoredPosition.y = kHiddenY;
  Tweens::AnchorPosY(rt, 0, kSlideSeconds).SetEase(Ease::OutBack).SetRealtime();
}

void UpgradesPopup::Refresh() {
  refreshedMoney_ = CurrentGame::money();
  for (auto& row : items)
    if (UpgradesPopupItem* r = row.get()) r->Refresh();
}

void UpgradesPopup::Update() {
  // Money can change while the popup is open, for instance by a purchase. Comparing balances
  // redraws the rows only when prices may have become affordable or too dear.
  if (!closing_ && CurrentGame::money() != refreshedMoney_) Refresh();
}

void UpgradesPopup::hideClass() {
  closing_ = true;
  // The callback runs after the slide, when the popup may already be gone; a Ref can tell, a bare
  // `this` could not.
  Ref<UpgradesPopup> self = this;
  auto done = [self] {
    if (UpgradesPopup* p = self.get()) p->gameObject()->scene()->Destroy(p->gameObject());
    // Clears the reference only if it still names this popup, so another one is not forgotten by
    // mistake.
    if (instance == self) instance = nullptr;
  };
  RectTransform* rt = insideRect.get();
  if (!rt) {
    done();
    return;
  }
  // Ends a slide in that is still running, so a player who leaves early sees the popup turn back
  // from where it stands.
  Tweens::Kill(rt);
  Tweens::AnchorPosY(rt, kHiddenY, kSlideSeconds).SetEase(Ease::InBack).SetRealtime().OnComplete(done);
}

// --- a row ----------------------------------------------------------------------------------------------

UpgradeItem* UpgradesPopupItem::upgradeItem() const {
  Upgrader* u = upgrader_.get();
  // The index is checked on each use because the list may have changed since init. The returned
  // pointer is good only until the list changes again.
  if (!u || itemIndex_ < 0 || itemIndex_ >= static_cast<int>(u->upgrades.size())) return nullptr;
  return &u->upgrades[static_cast<size_t>(itemIndex_)];
}

void UpgradesPopupItem::init(UpgradesPopup* _owner, UpgradeItem* _upgradeItem) {
  owner = _owner;
  // The item knows its upgrader once SetStorageKey has run; before that the popup's own upgrader
  // serves.
  upgrader_ = _upgradeItem ? _upgradeItem->ownerUpgrader : Ref<Upgrader>{};
  if (!upgrader_ && _owner) upgrader_ = _owner->upgrader;
  // Stays -1 when the item is not an element of the upgrader's list. upgradeItem() then returns
  // null and the row shows the MAX state.
  itemIndex_ = -1;
  if (Upgrader* u = upgrader_.get())
    for (size_t i = 0; i < u->upgrades.size(); ++i)
      if (&u->upgrades[i] == _upgradeItem) itemIndex_ = static_cast<int>(i);
  if (_upgradeItem) {
    if (iconImage) iconImage->sprite = _upgradeItem->icon;
    if (titleText) titleText->SetText(_upgradeItem->title);
  }
  // Must come before Refresh, which may paint the text in unaffordableColor. Keeping the colour
  // only once stops a second init from taking that tint for the normal one.
  if (orangeText && !orangeColorKept_) {
    orangeColor_ = orangeText->color;
    orangeColorKept_ = true;
  }
  Refresh();
}

void UpgradesPopupItem::Refresh() {
  UpgradeItem* item = upgradeItem();
  const UpgradeItemInfo* info = item ? item->info() : nullptr;
  // Either the item is at its top level or the row has no valid item; both leave nothing to sell.
  if (!info) {
    changeButtonStates(ObjectStates::MAX);
    if (infoTitleText) infoTitleText->SetText("");
    return;
  }
  int money = CurrentGame::money();
  // The two offers are judged separately: with a balance of 80, a price of 100 and a rewardPrice
  // of 60, the buy button is disabled and the rewarded one enabled.
  if (info->price != 0) {
    changeButtonStates(ObjectStates::NORMAL);
    if (orangeText) {
      orangeText->SetText(std::to_string(info->price));
      orangeText->color = money >= info->price ? orangeColor_ : unaffordableColor;
    }
    if (greenText) greenText->SetText(std::to_string(info->rewardPrice));
    if (buyButton) buyButton->interactable = money >= info->price;
    if (rewardedBuyButton) rewardedBuyButton->interactable = money >= info->rewardPrice;
  } else {
    changeButtonStates(ObjectStates::FREE);
  }
  if (!info->icon.empty() && iconImage) iconImage->sprite = info->icon;
  if (infoTitleText) infoTitleText->SetText(info->infoTitle);
  // Has to follow changeButtonStates, which may switch this button's object on again.
  if (info->rewardPrice == -1 && rewardedBuyButton) rewardedBuyButton->gameObject()->SetActive(false);
}

void UpgradesPopupItem::changeButtonStates(ObjectStates _state) {
  // Two passes, because one object may be listed under several states: in a single pass a later
  // entry could switch off what an earlier one had just switched on.
  for (auto& d : objectStateDefinitions)
    if (GameObject* g = d.relatedObject.get()) g->SetActive(false);
  for (auto& d : objectStateDefinitions)
    if (GameObject* g = d.relatedObject.get(); g && d.state == _state) g->SetActive(true);
}

bool UpgradesPopupItem::Buy(int level, int price) {
  UpgradeItem* item = upgradeItem();
  const UpgradeItemInfo* info = item ? item->info() : nullptr;
  // The step clicked is gone (bought meanwhile), or the balance no longer covers it.
  bool ok = info && item->currentLevel() == level && price >= 0 && CurrentGame::money() >= price;
  // With a balance of 250, a step from level 1 priced at 100 leaves 150 and stores level 2.
  // setCurrentLevel also applies the new level to the scene at once.
  if (ok) {
    if (price > 0) CurrentGame::addMoney(-price);
    item->setCurrentLevel(level + 1);
    Haptics::Success();
    GameSounds::Play("upgrade");
    Log::Info("[UPGRADE] {0}: {1} to level {2} for {3}", owner ? owner->gameObject()->name : gameObject()->name, item->id, level + 1, price);
  } else {
    Refusal::Signal(nullptr, this);
  }
  // A purchase changes the balance that the other rows depend on too, so the whole popup is
  // refreshed; a row without its popup redraws only itself.
  if (UpgradesPopup* o = owner.get())
    o->Refresh();
  else
    Refresh();
  return ok;
}

void UpgradesPopupItem::onOrangeButtonClick() {
  UpgradeItem* item = upgradeItem();
  const UpgradeItemInfo* info = item ? item->info() : nullptr;
  // Steps priced 0 are left to onFreeButtonClick.
  if (!info || info->price == 0) return;
  Buy(item->currentLevel(), info->price);
}

void UpgradesPopupItem::onGreenRewardedButtonClick() {
  UpgradeItem* item = upgradeItem();
  const UpgradeItemInfo* info = item ? item->info() : nullptr;
  // Rejects the -1 that means no rewarded option. Any other rewardPrice is taken from the balance
  // by Buy, just as the normal price is; 0 passes and costs nothing.
  if (!info || info->rewardPrice < 0) return;
  Buy(item->currentLevel(), info->rewardPrice);
}

void UpgradesPopupItem::onFreeButtonClick() {
  UpgradeItem* item = upgradeItem();
  const UpgradeItemInfo* info = item ? item->info() : nullptr;
  // Without the price check this handler would give a priced step away, since it passes 0 to Buy.
  if (!info || info->price != 0) return;
  Buy(item->currentLevel(), 0);
}

}  // namespace Velmor::Engines::Dravik::Main

using Velmor::Engines::Dravik::Main::ObjectStateDefinition;
using Velmor::Engines::Dravik::Main::UpgradesPopup;
using Velmor::Engines::Dravik::Main::UpgradesPopupItem;
REGISTER_RECORD(ObjectStateDefinition) {
  t.Field("state", &ObjectStateDefinition::state);
  t.Field("relatedObject", &ObjectStateDefinition::relatedObject);
}
REGISTER_TYPE(UpgradesPopup) {
  t.Field("insideRect", &UpgradesPopup::insideRect);
  t.Field("contents", &UpgradesPopup::contents);
  t.Field("upgradesPopupItemPrefab", &UpgradesPopup::upgradesPopupItemPrefab);
}
REGISTER_TYPE(UpgradesPopupItem) {
  t.Field("titleText", &UpgradesPopupItem::titleText);
  t.Field("infoTitleText", &UpgradesPopupItem::infoTitleText);
  t.Field("orangeText", &UpgradesPopupItem::orangeText);
  t.Field("greenText", &UpgradesPopupItem::greenText);
  t.Field("objectStateDefinitions", &UpgradesPopupItem::objectStateDefinitions);
  t.Field("iconImage", &UpgradesPopupItem::iconImage);
  t.Field("rewardedBuyButton", &UpgradesPopupItem::rewardedBuyButton);
  t.Field("buyButton", &UpgradesPopupItem::buyButton);
  t.Field("unaffordableColor", &UpgradesPopupItem::unaffordableColor);
  // Handlers registered here can be looked up by name, so renaming one also means changing the
  // data that names it.
  t.Method("onGreenRewardedButtonClick", &UpgradesPopupItem::onGreenRewardedButtonClick);
  t.Method("onOrangeButtonClick", &UpgradesPopupItem::onOrangeButtonClick);
  t.Method("onFreeButtonClick", &UpgradesPopupItem::onFreeButtonClick);
}
