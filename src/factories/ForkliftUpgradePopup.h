#pragma once
// The forklift's upgrade popup, opened by its pad (FrokliftPopupInteractor): the current and the next model
// side by side with their level numbers ("Level 1" is level 0) and an arrow between them, a buy button with
// the price and a rewarded button with the lower price paid after a rewarded video; at the last level only
// the last model and the max button. It scales in on opening and out on closing, on unscaled time, and every
// close switches the player's joystick back on. Every click checks the balance again at the moment it acts.
#include <string>
#include <vector>

#include "platform/object/Asset.h"
#include "platform/routine/Routine.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

class Button;
class Forklift;
class Image;
class RectTransform;
class Text;

class ForkliftUpgradePopup : public Behaviour {
  REFLECT(ForkliftUpgradePopup, Behaviour)
 public:
  static constexpr const char* kResource = "ForkliftUpgradePopup";
  static constexpr float kScaleSeconds = 0.4f;
  static constexpr float kReadyPollSeconds = 1;

  // Entry L describes forklift level L; the entry of level 0 only gives its picture.
  struct ForkliftUpgradeDefinitons {
    REFLECT_RECORD(ForkliftUpgradeDefinitons)
    Sprite sprite;
    int price = 0;      // money for this level
    int salePrice = 0;  // money for this level after a rewarded video
  };

  // The open popup (one closing counts until it is destroyed).
  static Ref<ForkliftUpgradePopup> instance;

  std::vector<ForkliftUpgradeDefinitons> definitions;
  Ref<RectTransform> insideRect;
  Ref<Button> buyButton, rewardButton, maxButton;
  Ref<Text> currentLevelText, upgradeLevelText, buyText, rewardText;
  Ref<Image> currentImage, upgradeImage;
  Ref<GameObject> arrowGameobject;
  Ref<Forklift> forklift;

  static void Show();
  static void hide();

  void ShowClass();
  void Refresh();
  virtual void hideClass();
  void OnBuyClick();
  void OnRewardedClick();

 private:
  static ForkliftUpgradePopup* create();
  int level() const;
  // Raises the forklift to level + 1 for `price` if it still stands at `level` and the balance covers it.
  void Buy(int level, int price);
  Routine RewardedReadyCR();
  bool watching_ = false;
};

// The forklift's upgrade pad: opens the popup when the player walks on, closes it when the player walks off.
class FrokliftPopupInteractor : public Behaviour {
  REFLECT(FrokliftPopupInteractor, Behaviour)
 public:
  bool canOpen = true;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
};
