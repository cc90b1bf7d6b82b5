#include "services/TreasureChest.h"

#include <memory>

#include "core/CurrentGame.h"
#include "core/GameServices.h"
#include "core/Lazy.h"
#include "framework/base/actors/Player.h"
#include "platform/log/Log.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/Instantiate.h"
#include "platform/tween/Tweens.h"

using Velmor::Engines::Dravik::Base::Player;

REGISTER_TYPE(TreasureChest) { t.Field("_moneyAmount", &TreasureChest::_moneyAmount); }

REGISTER_TYPE(TreasureChestUI) {
  t.Field("noThanksButton", &TreasureChestUI::noThanksButton);
  t.Field("insideRect", &TreasureChestUI::insideRect);
  t.Field("rewardAmountText", &TreasureChestUI::rewardAmountText);
  t.Method("OnNoThanksButtonClicked", &TreasureChestUI::OnNoThanksButtonClicked);
  t.Method("OnRewardedButtonClicked", &TreasureChestUI::OnRewardedButtonClicked);
}

const StoredKey TreasureChestUI::kAttemptsForm{"TreasureChestUI", "", TreasureChestUI::kAttemptsKey, ""};
const StoredKey TreasureChestUI::kRewardsForm{"TreasureChestUI", "", TreasureChestUI::kRewardsKey, ""};

namespace {
StoredInt& Counter(const StoredKey& form) {
  static StoredInt attempts{TreasureChestUI::kAttemptsForm, Stored::Global(), 0,
                            Stored::AtLeast(0, "a counter counts up from 0")};
  static StoredInt rewards{TreasureChestUI::kRewardsForm, Stored::Global(), 0,
                           Stored::AtLeast(0, "a counter counts up from 0")};
  return &form == &TreasureChestUI::kAttemptsForm ? attempts : rewards;
}

// Paid from the video's answer, which may come after the pop-up has gone: it needs nothing of the pop-up.
void PayReward(int moneyAmount) {
  CurrentGame::addMoney(moneyAmount);
  int rewards = TreasureChestUI::TotalTreasureChestRewards() + 1;
  TreasureChestUI::setTotalTreasureChestRewards(rewards);
  GameServices::analytics().LogEvent("TreasureChestReward", {{"rewards", rewards}});
}
}  // namespace

int TreasureChestUI::TotalTreasureChestAttempts() { return Counter(kAttemptsForm).get(); }
void TreasureChestUI::setTotalTreasureChestAttempts(int v) { Counter(kAttemptsForm).set(v); }
int TreasureChestUI::TotalTreasureChestRewards() { return Counter(kRewardsForm).get(); }
void TreasureChestUI::setTotalTreasureChestRewards(int v) { Counter(kRewardsForm).set(v); }

void TreasureChest::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  TreasureChestUI::Show(_moneyAmount, gameObject());
}

TreasureChestUI* TreasureChestUI::Show(int moneyAmount, GameObject* chest) {
  GameObject* popup = Instantiate(TemplateRef{kResource, {}});
  TreasureChestUI* ui = popup ? popup->GetComponent<TreasureChestUI>() : nullptr;
  if (!ui) {
    Log::Warning("[CHEST] the template \"{0}\" is missing or has no TreasureChestUI; the chest stays closed",
                 kResource);
    if (popup) Destroy(popup);
    return nullptr;
  }
  // 1. The chest opens the pop-up only once.
  if (chest)
    if (Collider* c = chest->GetComponent<Collider>()) c->setEnabled(false);
  // 2. The player stands still while the pop-up is open.
  if (Player* p = Lazy::player.get()) p->DisableJoystick();
  popup->name = "TreasureChestUI";
  ui->ShowClass(moneyAmount, chest);
  return ui;
}

void TreasureChestUI::ShowClass(int moneyAmount, GameObject* chest) {
  // 3.1. The amount.
  if (Text* label = rewardAmountText.get()) label->text = std::to_string(moneyAmount);
  _moneyAmount = moneyAmount;
  // 3.2. The panel pops up.
  if (RectTransform* panel = insideRect.get()) {
    panel->setLocalScale({0, 0, 0});
    Tweens::Scale(panel, Vec3{1, 1, 1}, kPanelSeconds).SetEase(Ease::OutBack);
  }
  // 3.3-3.4. The chest, and "no thanks" after a while.
  _treasureChest = chest;
  StartCoroutine(NoThanksRoutine(kNoThanksDelay));
  // 3.5. The offer is counted.
  int attempts = TotalTreasureChestAttempts() + 1;
  setTotalTreasureChestAttempts(attempts);
  GameServices::analytics().LogEvent("TreasureChestAttempt", {{"attempts", attempts}});
}

Routine TreasureChestUI::NoThanksRoutine(float delay) {
  co_await WaitForSeconds(delay);
  if (GameObject* b = noThanksButton.get()) Tweens::Scale(b->transform(), Vec3{1, 1, 1}, kPanelSeconds).SetEase(Ease::OutBack);
}

void TreasureChestUI::OnNoThanksButtonClicked() { hideClass(); }

void TreasureChestUI::OnRewardedButtonClicked() {
  if (hiding_) return;  // closing already: the offer is over
  const int amount = _moneyAmount;
  Ref<TreasureChestUI> self = this;
  // The ad service answers once; the guard keeps a second answer from paying again all the same.
  auto answered = std::make_shared<bool>(false);
  GameServices::ads().showRewarded([amount, self, answered](bool watched) {
    if (*answered) return;
    *answered = true;
    if (watched) PayReward(amount);
    if (TreasureChestUI* ui = self.get()) ui->hideClass();
  });
  if (TreasureChestUI* ui = self.get()) ui->hideClass();
}

void TreasureChestUI::hideClass() {
  if (hiding_) return;
  hiding_ = true;
  // 1. The panel stops; the player walks again.
  if (RectTransform* panel = insideRect.get()) Tweens::Kill(panel);
  if (Player* p = Lazy::player.get()) p->EnableJoystick();
  StartCoroutine(CloseRoutine());
}

Routine TreasureChestUI::CloseRoutine() {
  // 2. The panel shrinks away in real time.
  if (RectTransform* panel = insideRect.get()) {
    Tweens::Scale(panel, Vec3{0, 0, 0}, kPanelSeconds).SetEase(Ease::InBack).SetRealtime();
    co_await WaitForSecondsRealtime(kPanelSeconds);
  }
  // 3. Then the chest shrinks to nothing, unless its ship has taken it already; the pop-up goes.
  if (GameObject* chest = _treasureChest.get())
    Tweens::Scale(chest->transform(), Vec3{0, 0, 0}, kPanelSeconds).SetEase(Ease::InBack);
  co_await WaitForSeconds(kPanelSeconds);
  Destroy(gameObject());
}
