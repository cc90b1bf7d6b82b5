#pragma once
// The popup of an upgrade pad: one row per item of an Upgrader, each offering the item's next step for money
// (the orange button), through the green button, for free, or showing that the item is at its top level.
// At most one popup is open (`instance`); it slides in from below on opening and out again on closing, on
// unscaled time, and is destroyed when the slide-out ends.
//
// Every click checks the balance again at the moment it acts: between the last refresh and the click the
// balance may have been spent elsewhere (a pay zone, another row), and a purchase never drives it below zero.
// A click that no longer covers its price does nothing but the refusal (haptic and sound) and a refresh.
#include <string>
#include <vector>

#include "framework/main/upgrades/Upgrader.h"
#include "platform/object/Asset.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Scene.h"

class Button;
class Image;
class RectTransform;
class Text;

namespace Velmor::Engines::Dravik::Main {

class UpgradesPopupItem;

enum class ObjectStates { NORMAL = 0, FREE = 1, MAX = 2 };

// An object of a row shown in one state (the orange and green buttons in NORMAL, the free button in FREE,
// the "MAX" label in MAX); an object listed for several states shows in any of them.
struct ObjectStateDefinition {
  REFLECT_RECORD(ObjectStateDefinition)
  ObjectStates state = ObjectStates::NORMAL;
  Ref<GameObject> relatedObject;
};

class UpgradesPopup : public Behaviour {
  REFLECT(UpgradesPopup, Behaviour)
 public:
  static constexpr float kSlideSeconds = 0.3f;
  static constexpr float kHiddenY = -2000;

  // The open popup, none while closed; a popup sliding out is still open.
  static Ref<UpgradesPopup> instance;

  Ref<Upgrader> upgrader;
  Ref<RectTransform> insideRect;  // the panel that slides
  Ref<Transform> contents;        // holds the rows
  TemplateRef upgradesPopupItemPrefab;
  std::vector<Ref<UpgradesPopupItem>> items;

  // Opens the popup of `_resource` (a template path) for `_upgrader` unless one is open.
  static void Show(Upgrader* _upgrader, const std::string& _resource);
  // Closes the open popup, if any.
  static void hide();

  virtual UpgradesPopup* ShowClass(Upgrader* _upgrader);
  virtual void Refresh();
  virtual void hideClass();

  // Rows are refreshed after every purchase, and also when the balance changed since the last refresh (money
  // collected while the popup stands open), so an offer that became affordable reads as such.
  void Update() override;

 protected:
  // A new row for upgrades[index] under `contents`; null when the template is missing.
  UpgradesPopupItem* AddRow(int index);
  void SlideIn();

 private:
  static UpgradesPopup* create(const std::string& _resourcePath);
  int refreshedMoney_ = 0;
  bool closing_ = false;
};

class UpgradesPopupItem : public Behaviour {
  REFLECT(UpgradesPopupItem, Behaviour)
 public:
  Ref<UpgradesPopup> owner;
  Ref<Text> titleText, infoTitleText, orangeText, greenText;
  std::vector<ObjectStateDefinition> objectStateDefinitions;
  Ref<Image> iconImage;
  Ref<Button> rewardedBuyButton;  // green
  Ref<Button> buyButton;          // orange
  // The orange price reads in this colour while the balance does not cover it.
  Color unaffordableColor{1, 0.45f, 0.4f, 1};

  // The row's item: upgrades[itemIndex] of the owner's upgrader (null when either is gone).
  UpgradeItem* upgradeItem() const;
  int itemIndex() const { return itemIndex_; }

  virtual void init(UpgradesPopup* _owner, UpgradeItem* _upgradeItem);
  virtual void Refresh();
  virtual void onGreenRewardedButtonClick();
  virtual void onOrangeButtonClick();
  virtual void onFreeButtonClick();

 protected:
  virtual void changeButtonStates(ObjectStates _state);
  // Buys the step on offer for `price` if it is still on offer at `level` and the balance covers it now;
  // otherwise the refusal. Refreshes the popup either way.
  bool Buy(int level, int price);

 private:
  Ref<Upgrader> upgrader_;
  int itemIndex_ = -1;
  Color orangeColor_{1, 1, 1, 1};
  bool orangeColorKept_ = false;
};

}  // namespace Velmor::Engines::Dravik::Main

template <>
struct EnumNames<Velmor::Engines::Dravik::Main::ObjectStates> {
  static std::vector<std::string> names() { return {"NORMAL", "FREE", "MAX"}; }
};
