#pragma once
// The top bar: the money balance; below it, while progress is not being saved, a banner saying why (and for a
// few seconds once saving works again); the same banner tells the store's notices (a damaged save restored from a
// backup) for `noticeBannerSeconds`.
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

  void Awake() override;
  void Start() override;
  void Update() override;
  // Below 1000 the plain number; otherwise thousands with one decimal and "K" (1234 -> "1.2K").
  void SetMoneyText(int _value);
  static std::string FormatMoney(int _value);
  static constexpr const char* kSavingWorksAgain = "Saving works again: your progress is saved";

 private:
  void ShowSaveBanner(bool show, const std::string& text);
  bool saveFailing_ = false;
  float recoveredAt_ = -1;  // unscaled time of the last recovery; below 0 when none is shown
  std::string notice_;      // the store's notice on show, until noticeUntil_ (unscaled time)
  float noticeUntil_ = 0;
};
