#include "crews/HelperUpgradesPopup.h"

#include <algorithm>

#include "core/CurrentGame.h"
#include "core/GameServices.h"
#include "crews/BarrelEmplyeeManager.h"
#include "crews/PumperManager.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

using Velmor::Engines::Dravik::Main::UpgradeItem;
using Velmor::Engines::Dravik::Main::Upgrader;
using Velmor::Engines::Dravik::Main::UpgradesPopup;

int HelperUpgradesPopup::RowCount(Upgrader* _upgrader) const {
  if (!_upgrader) return 0;
  if (managerType == ManagerType::Player) return static_cast<int>(_upgrader->upgrades.size());
  auto* shop = _upgrader->ownerShop.get();
  if (!shop) return 0;
  if (managerType == ManagerType::PumperManager) {
    // Hired attendants only: the candidate waiting to be hired stands in the same queue.
    auto* pumpers = shop->GetComponentInChildren<PumperManager>(true);
    return pumpers ? pumpers->HiredCount() : 0;
  }
  auto* crew = shop->GetComponentInChildren<BarrelEmplyeeManager>(true);
  return crew ? static_cast<int>(crew->actors.size()) : 0;
}

UpgradesPopup* HelperUpgradesPopup::ShowClass(Upgrader* _upgrader) {
  upgrader = _upgrader;
  int count = RowCount(_upgrader);
  if (GameObject* notice = youHaveNoHelpers.get()) notice->SetActive(count == 0);
  int itemCount = _upgrader ? static_cast<int>(_upgrader->upgrades.size()) : 0;
  // More workers than items is the level's fault: the workers beyond the list have nothing to offer.
  if (count > itemCount)
    Log::Warning("[UPGRADE] {0}: {1} workers but {2} upgrade items in {3}; the workers beyond the items get no row",
                 gameObject()->name, count, itemCount, _upgrader ? _upgrader->gameObject()->path() : "no upgrader");
  for (int i = 0; i < std::min(count, itemCount); ++i) AddRow(i);
  SlideIn();
  return this;
}

void HelperUpgradesPopupItem::Refresh() {
  UpgradesPopupItem::Refresh();
  UpgradeItem* item = upgradeItem();
  int level = item ? item->currentLevel() : 0;
  for (size_t i = 0; i < stars.size(); ++i)
    if (Image* star = stars[i].get()) star->gameObject()->SetActive(static_cast<int>(i) < level);
  // A wait of an earlier refresh would enable the button even where the balance no longer covers it.
  StopAllCoroutines();
  Button* green = rewardedBuyButton.get();
  if (green && green->gameObject()->activeSelf() && green->interactable) StartCoroutine(RewardedReadyCR());
}

Routine HelperUpgradesPopupItem::RewardedReadyCR() {
  if (Button* green = rewardedBuyButton.get()) green->interactable = false;
  while (!GameServices::ads().isRewardedReady()) co_await WaitForSecondsRealtime(kReadyPollSeconds);
  if (Button* green = rewardedBuyButton.get()) green->interactable = true;
}

void HelperUpgradesPopupItem::onGreenRewardedButtonClick() {
  UpgradeItem* item = upgradeItem();
  const auto* info = item ? item->info() : nullptr;
  if (!info || info->rewardPrice < 0 || watching_) return;
  // The row may be gone when the video ends (the player walked off the pad): the purchase then goes through
  // the item alone, still checked against the balance of that moment.
  int level = item->currentLevel();
  int price = info->rewardPrice;
  Ref<HelperUpgradesPopupItem> self = this;
  Ref<Upgrader> upgrader = item->ownerUpgrader;
  int index = itemIndex();
  watching_ = true;
  GameServices::ads().showRewarded([self, upgrader, index, level, price](bool watched) {
    if (HelperUpgradesPopupItem* row = self.get()) row->watching_ = false;
    if (!watched) return;
    if (HelperUpgradesPopupItem* row = self.get()) {
      row->Buy(level, price);
      return;
    }
    Upgrader* u = upgrader.get();
    if (!u || index < 0 || index >= static_cast<int>(u->upgrades.size())) return;
    UpgradeItem& it = u->upgrades[static_cast<size_t>(index)];
    if (it.info() && it.currentLevel() == level && CurrentGame::money() >= price) {
      CurrentGame::addMoney(-price);
      it.setCurrentLevel(level + 1);
    }
  });
}

using Velmor::Engines::Dravik::Main::UpgradesPopupItem;
REGISTER_TYPE(HelperUpgradesPopup) {
  t.Field("managerType", &HelperUpgradesPopup::managerType);
  t.Field("youHaveNoHelpers", &HelperUpgradesPopup::youHaveNoHelpers);
}
REGISTER_TYPE(HelperUpgradesPopupItem) { t.Field("stars", &HelperUpgradesPopupItem::stars); }
