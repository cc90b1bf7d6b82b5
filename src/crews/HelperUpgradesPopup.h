#pragma once
// The workers' upgrade popup: one row per hired worker of a crew (the barrel crew, the pump attendants), or
// one per item for the player's own upgrades, each row showing its level as stars. The first hired worker is
// offered the upgrader's first item, the second the second, and so on. The green button plays a rewarded
// video first and stays disabled until one is ready (asked once a second).
#include <vector>

#include "framework/main/upgrades/UpgradesPopup.h"

class HelperUpgradesPopup : public Velmor::Engines::Dravik::Main::UpgradesPopup {
  REFLECT(HelperUpgradesPopup, UpgradesPopup)
 public:
  enum class ManagerType { BarrelEmployeeManager = 0, PumperManager = 1, Player = 2 };

  ManagerType managerType = ManagerType::Player;
  // "You have no helpers yet": shown exactly when the popup has no rows.
  Ref<GameObject> youHaveNoHelpers;

  // How many rows `_upgrader` gets: the hired workers of its shop's crew, or its items for the player.
  int RowCount(Velmor::Engines::Dravik::Main::Upgrader* _upgrader) const;
  UpgradesPopup* ShowClass(Velmor::Engines::Dravik::Main::Upgrader* _upgrader) override;
};

class HelperUpgradesPopupItem : public Velmor::Engines::Dravik::Main::UpgradesPopupItem {
  REFLECT(HelperUpgradesPopupItem, UpgradesPopupItem)
 public:
  static constexpr float kReadyPollSeconds = 1;

  std::vector<Ref<Image>> stars;

  void Refresh() override;
  void onGreenRewardedButtonClick() override;

 private:
  Routine RewardedReadyCR();
  bool watching_ = false;
};

template <>
struct EnumNames<HelperUpgradesPopup::ManagerType> {
  static std::vector<std::string> names() { return {"BarrelEmployeeManager", "PumperManager", "Player"}; }
};
