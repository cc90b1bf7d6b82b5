#pragma once
// The treasure chest a VIP ship brings to the quay, and its pop-up. Walking into the chest opens the pop-up
// (once: the chest's collider goes off), which offers the chest's money for watching a rewarded video; "no
// thanks" shows after 1.5 s. The player stands still while the pop-up is open.
//
// The reward is paid when the video reports it watched to the end, once, whether the pop-up is still open or
// has closed meanwhile, and whether the chest is still there or its ship has sailed (the crane destroys the
// chest with it): the pop-up never touches a chest that is gone.
#include <string>

#include "core/StoredValue.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

class Collider;

class TreasureChest : public Behaviour {
  REFLECT(TreasureChest, Behaviour)
 public:
  int _moneyAmount = 1000;
  void SetMoneyAmount(int moneyAmount) { _moneyAmount = moneyAmount; }
  int moneyAmount() const { return _moneyAmount; }
  void OnTriggerEnter(Collider& other) override;
};

class TreasureChestUI : public Behaviour {
  REFLECT(TreasureChestUI, Behaviour)
 public:
  static constexpr const char* kResource = "TreasureChestCanvas";
  static constexpr const char* kAttemptsKey = "total-ts-attempt";
  static constexpr const char* kRewardsKey = "total-ts-reward";
  static const StoredKey kAttemptsForm;
  static const StoredKey kRewardsForm;
  static constexpr float kPanelSeconds = 0.4f;
  static constexpr float kNoThanksDelay = 1.5f;

  Ref<GameObject> noThanksButton;  // scaled to 0 in the template
  Ref<GameObject> _treasureChest;
  Ref<RectTransform> insideRect;
  Ref<Text> rewardAmountText;
  int _moneyAmount = 0;

  static int TotalTreasureChestAttempts();
  static void setTotalTreasureChestAttempts(int v);
  static int TotalTreasureChestRewards();
  static void setTotalTreasureChestRewards(int v);

  // Opens the pop-up for a chest; null when the template is missing (the chest stays closed and can be
  // walked into again).
  static TreasureChestUI* Show(int moneyAmount, GameObject* chest);
  void ShowClass(int moneyAmount, GameObject* chest);
  void OnNoThanksButtonClicked();
  void OnRewardedButtonClicked();
  // Closes the pop-up; a second call (closing already) does nothing.
  virtual void hideClass();
  bool hiding() const { return hiding_; }

 private:
  Routine NoThanksRoutine(float delay);
  Routine CloseRoutine();
  bool hiding_ = false;
};
