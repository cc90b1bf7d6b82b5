#pragma once
// The top bar: the money balance, counting up or down to each new value in `countSeconds`; below it, while
// progress is not being saved, a banner saying why (and for a few seconds once saving works again); the same
// banner tells the store's notices (a damaged save restored from a backup) for `noticeBannerSeconds`.
#include <string>

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Text.h"

class MainHud : public Behaviour {
  REFLECT(MainHud, Behaviour)
 public:
  Ref<Text> moneyText;
  Ref<GameObject> saveBanner;
  Ref<Text> saveBannerText;
  // How long "Saving works again" stays up, in unscaled seconds.
  float recoveredBannerSeconds = 4;
  // How long a notice about the save stays up, in unscaled seconds.
  float noticeBannerSeconds = 12;
  // How long the shown balance takes to count to a new value, in unscaled seconds [Limit: >= 0; 0 jumps].
  float countSeconds = 0.5f;
  // The balance as shown this frame (live state, read by tests).
  float shownMoney = 0;

  void Awake() override;
  void Start() override;
  void Update() override;
  // Counts the shown balance to `_value` (at once before the first frame). Below 1000 the plain number;
  // otherwise thousands with one decimal and "K" (1234 -> "1.2K").
  void SetMoneyText(int _value);
  static std::string FormatMoney(int _value);
  static constexpr const char* kSavingWorksAgain = "Saving works again: your progress is saved";

 private:
  void ShowSaveBanner(bool show, const std::string& text);
  void ShowMoney(float value);
  bool saveFailing_ = false;
  bool started_ = false;
  int targetMoney_ = 0;
  float countRate_ = 0;  // money a second
  float recoveredAt_ = -1;  // unscaled time of the last recovery; below 0 when none is shown
  std::string notice_;      // the store's notice on show, until noticeUntil_ (unscaled time)
  float noticeUntil_ = 0;
};
