/*
 * Sells the next forklift level from one popup that exists at most once. Stepping on the pad calls
 * Show, which makes the copy, stores it in the shared instance and fills it through Refresh;
 * stepping off shrinks it and then destroys it. Both buttons end in Buy, the rewarded one after
 * its video, and Buy redraws through Refresh whether it succeeded or not. The level itself is kept
 * by Forklift and the money by CurrentGame, so both are read anew each time.
 */
#include "factories/ForkliftUpgradePopup.h"

#include "core/CurrentGame.h"
#include "core/GameServices.h"
#include "core/GameSounds.h"
#include "core/Lazy.h"
#include "core/Refusal.h"
#include "factories/Forklift.h"
#include "framework/base/actors/Player.h"
#include "platform/log/Log.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/StaticState.h"
#include "platform/services/Haptics.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

Ref<ForkliftUpgradePopup> ForkliftUpgradePopup::instance;

namespace {
void ResetPopup() { ForkliftUpgradePopup::instance = nullptr; }
void ShowObject(Component* c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}
}  // namespace
// The reference is static and not owned by a scene, so it is cleared at scene load; Show refuses
// to open while it is set.
REGISTER_STATIC(ForkliftUpgradePopup, StaticLifetime::SceneLoad, &ResetPopup);

void ForkliftUpgradePopup::Show() {
  if (instance) return;
  ForkliftUpgradePopup* popup = create();
  if (!popup) return;
  instance = popup;
  popup->ShowClass();
  Log::Info("[UPGRADE] popup {0} open at forklift level {1}", kResource, Forklift::level());
}

void ForkliftUpgradePopup::hide() {
  if (ForkliftUpgradePopup* open = instance.get()) open->hideClass();
}

// Returns the popup without setting instance, which Show does on success. A copy without the
// component on its root is destroyed here, so no dead object stays in the scene.
ForkliftUpgradePopup* ForkliftUpgradePopup::create() {
  // A plain copy: the tuning table does not apply to the popup.
  GameObject* g = Instantiate(TemplateRef{kResource, {}});
  auto* popup = g ? g->GetComponent<ForkliftUpgradePopup>() : nullptr;
  if (!popup) {
    Log::Warning("[UPGRADE] the popup template \"{0}\" is missing or has no forklift popup on its root", kResource);
    if (g) g->scene()->Destroy(g);
    return nullptr;
  }
  // The last sibling is drawn over the others in its parent.
  g->transform()->SetAsLastSibling();
  g->name = kResource;
  return popup;
}

int ForkliftUpgradePopup::level() const { return Forklift::level(); }

void ForkliftUpgradePopup::ShowClass() {
  // When no forklift is found the popup still opens, since the level comes from a static call, but
  // Buy then refuses every purchase.
  if (Scene* s = gameObject()->scene()) forklift = s->FindObjectOfType<Forklift>();
  Refresh();
  if (RectTransform* rt = insideRect.get()) {
    // Ends a scale tween already running on the rectangle, so that two do not write the same
    // scale.
    Tweens::Kill(rt);
    rt->setLocalScale(Vec3{0, 0, 0});
    Tweens::Scale(rt, 1.0f, kScaleSeconds).SetEase(Ease::OutBack).SetRealtime();
  }
}

// Shown numbers are one above the stored level. With four definitions, level 1 reads "Level 2"
// beside "Level 3" and prices come from entry 2; level 3 is the last and reads "Level 4" alone.
void ForkliftUpgradePopup::Refresh() {
  int L = level();
  int N = static_cast<int>(definitions.size());
  if (currentLevelText) currentLevelText->SetText("Level " + std::to_string(L + 1));
  // Stops a wait for a video begun by an earlier Refresh; otherwise it could switch the rewarded
  // button on after the money had dropped below the price.
  StopAllCoroutines();
  // Also taken when definitions is empty (N - 1 is -1), which is why the picture below checks N.
  // Past this branch entry L + 1 exists.
  if (L >= N - 1) {
    if (upgradeLevelText) upgradeLevelText->SetText("Level " + std::to_string(L + 1));
    ShowObject(currentImage.get(), false);
    if (upgradeImage && N > 0) upgradeImage->sprite = definitions.back().sprite;
    ShowObject(buyButton.get(), false);
    ShowObject(rewardButton.get(), false);
    if (GameObject* arrow = arrowGameobject.get()) arrow->SetActive(false);
    ShowObject(maxButton.get(), true);
    return;
  }
  const ForkliftUpgradeDefinitons& next = definitions[static_cast<size_t>(L + 1)];
  int money = CurrentGame::money();
  if (upgradeLevelText) upgradeLevelText->SetText("Level " + std::to_string(L + 2));
  ShowObject(currentImage.get(), true);
  if (currentImage) currentImage->sprite = definitions[static_cast<size_t>(L)].sprite;
  if (upgradeImage) upgradeImage->sprite = next.sprite;
  if (GameObject* arrow = arrowGameobject.get()) arrow->SetActive(true);
  if (buyText) buyText->SetText(std::to_string(next.price));
  if (rewardText) rewardText->SetText(std::to_string(next.salePrice));
  if (buyButton) buyButton->interactable = money >= next.price;
  if (rewardButton) rewardButton->interactable = money >= next.salePrice;
  ShowObject(buyButton.get(), true);
  ShowObject(rewardButton.get(), true);
  ShowObject(maxButton.get(), false);
  // The wait starts only when the sale price is affordable, so a ready video alone does not enable
  // the button.
  if (rewardButton && rewardButton->interactable) StartCoroutine(RewardedReadyCR());
}

// Keeps the rewarded button off until a video is ready, asking once per kReadyPollSeconds of real
// time.
Routine ForkliftUpgradePopup::RewardedReadyCR() {
  if (Button* b = rewardButton.get()) b->interactable = false;
  while (!GameServices::ads().isRewardedReady()) co_await WaitForSecondsRealtime(kReadyPollSeconds);
  if (Button* b = rewardButton.get()) b->interactable = true;
}

void ForkliftUpgradePopup::hideClass() {
  // Control returns before the shrinking starts, so the player can already walk during it.
  if (auto* p = Lazy::player.get()) p->EnableJoystick();
  // The popup may be gone by the time the tween ends, so the callback holds a Ref and checks it.
  Ref<ForkliftUpgradePopup> self = this;
  auto done = [self] {
    if (ForkliftUpgradePopup* p = self.get()) p->gameObject()->scene()->Destroy(p->gameObject());
  };
  RectTransform* rt = insideRect.get();
  if (!rt) {
    done();
    return;
  }
  Tweens::Kill(rt);
  Tweens::Scale(rt, 0.0f, kScaleSeconds).SetEase(Ease::InBack).SetRealtime().OnComplete(done);
}

// The level is passed in because a video takes time: if it began at level 1 and the forklift has
// since reached 2, at no longer matches and nothing is charged. A price of 0 is valid and skips
// the money change; a negative one is refused.
void ForkliftUpgradePopup::Buy(int at, int price) {
  Forklift* f = forklift.get();
  int N = static_cast<int>(definitions.size());
  bool ok = f && at == level() && at + 1 < N && price >= 0 && CurrentGame::money() >= price;
  if (ok) {
    if (price > 0) CurrentGame::addMoney(-price);
    f->SetLevel(at + 1);
    Log::Info("[UPGRADE] {0}: forklift to level {1} for {2}", kResource, at + 1, price);
    Haptics::Success();
    GameSounds::Play("upgrade");
  } else {
    Refusal::Signal(nullptr, this);
  }
  Refresh();
}

void ForkliftUpgradePopup::OnBuyClick() {
  int L = level();
  if (L + 1 >= static_cast<int>(definitions.size())) return;
  Buy(L, definitions[static_cast<size_t>(L + 1)].price);
}

// Level and price are fixed at the click and handed to Buy after the video, which checks them
// against the current state. Unlike a refused purchase, an unwatched video changes nothing but the
// flag.
void ForkliftUpgradePopup::OnRewardedClick() {
  int L = level();
  if (L + 1 >= static_cast<int>(definitions.size()) || watching_) return;
  int price = definitions[static_cast<size_t>(L + 1)].salePrice;
  Ref<ForkliftUpgradePopup> self = this;
  // Set before the call, so a callback that runs at once can clear it without being overwritten;
  // until then further clicks are ignored.
  watching_ = true;
  GameServices::ads().showRewarded([self, L, price](bool watched) {
    ForkliftUpgradePopup* p = self.get();
    if (!p) return;
    p->watching_ = false;
    if (watched) p->Buy(L, price);
  });
}

// canOpen stays false until the player leaves, so repeated enter events do not open the popup
// again.
void FrokliftPopupInteractor::OnTriggerEnter(Collider& other) {
  if (!canOpen || !other.CompareTag("Player")) return;
  canOpen = false;
  ForkliftUpgradePopup::Show();
}

void FrokliftPopupInteractor::OnTriggerExit(Collider& other) {
  if (!other.CompareTag("Player")) return;
  ForkliftUpgradePopup::hide();
  canOpen = true;
}

using ForkliftUpgradeDefinitons = ForkliftUpgradePopup::ForkliftUpgradeDefinitons;
REGISTER_RECORD(ForkliftUpgradeDefinitons) {
  t.Field("sprite", &ForkliftUpgradeDefinitons::sprite);
  t.Field("price", &ForkliftUpgradeDefinitons::price);
  t.Field("salePrice", &ForkliftUpgradeDefinitons::salePrice);
}
// The strings are the names reflection knows these members by, separate from the C++ identifiers.
// The forklift reference is not registered; ShowClass looks it up at each opening.
REGISTER_TYPE(ForkliftUpgradePopup) {
  t.Field("definitions", &ForkliftUpgradePopup::definitions);
  t.Field("insideRect", &ForkliftUpgradePopup::insideRect);
  t.Field("buyButton", &ForkliftUpgradePopup::buyButton);
  t.Field("rewardButton", &ForkliftUpgradePopup::rewardButton);
  t.Field("maxButton", &ForkliftUpgradePopup::maxButton);
  t.Field("currentLevelText", &ForkliftUpgradePopup::currentLevelText);
  t.Field("upgradeLevelText", &ForkliftUpgradePopup::upgradeLevelText);
  t.Field("buyText", &ForkliftUpgradePopup::buyText);
  t.Field("rewardText", &ForkliftUpgradePopup::rewardText);
  t.Field("currentImage", &ForkliftUpgradePopup::currentImage);
  t.Field("upgradeImage", &ForkliftUpgradePopup::upgradeImage);
  t.Field("arrowGameobject", &ForkliftUpgradePopup::arrowGameobject);
  t.Method("OnBuyClick", &ForkliftUpgradePopup::OnBuyClick);
  t.Method("OnRewardedClick", &ForkliftUpgradePopup::OnRewardedClick);
}
REGISTER_TYPE(FrokliftPopupInteractor) {}
