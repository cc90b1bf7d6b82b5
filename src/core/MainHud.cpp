/*
 * Turns the balance and the store's state into what the top bar shows. SetMoneyText only sets a
 * target and a speed; Update then moves the shown value towards it frame by frame. Update also
 * polls the store and picks one banner message, a failing save first, then the recovery message,
 * then a notice. Start must run before counting begins, and it takes the balance from CurrentGame
 * itself.
 */
#include "core/MainHud.h"

#include <fmt/format.h>

#include <cmath>

#include "core/CurrentGame.h"
#include "core/Lazy.h"
#include "platform/store/KeyValueStore.h"
#include "platform/time/Time.h"

REGISTER_TYPE(MainHud) {
  t.Field("moneyText", &MainHud::moneyText);
  t.Field("saveBanner", &MainHud::saveBanner);
  t.Field("saveBannerText", &MainHud::saveBannerText);
  t.Field("recoveredBannerSeconds", &MainHud::recoveredBannerSeconds);
  t.Field("noticeBannerSeconds", &MainHud::noticeBannerSeconds);
  t.Field("countSeconds", &MainHud::countSeconds);
  t.Field("shownMoney", &MainHud::shownMoney);
}

void MainHud::Awake() { Lazy::mainHud = this; }

void MainHud::Start() {
  targetMoney_ = CurrentGame::money();
  ShowMoney(static_cast<float>(targetMoney_));
  started_ = true;
  ShowSaveBanner(false, "");
  Update();  // a save that could not be opened is shown from the first frame
}

void MainHud::Update() {
  // Exact comparison works because the last step assigns the target itself.
  if (shownMoney != static_cast<float>(targetMoney_)) {
    float step = countRate_ * Time::unscaledDeltaTime();
    float left = static_cast<float>(targetMoney_) - shownMoney;
    // Within a hair of the target (float steps do not add up exactly): there.
    ShowMoney(std::fabs(left) <= step * 1.001f + 1e-3f ? static_cast<float>(targetMoney_) : shownMoney + std::copysign(step, left));
  }
  KeyValueStore& store = Store::Get();
  // A new notice replaces the one on show and starts its time afresh.
  if (std::string notice = store.TakeNotice(); !notice.empty()) {
    notice_ = std::move(notice);
    noticeUntil_ = Time::unscaledTime() + noticeBannerSeconds;
  }
  // A notice also runs out while another message covers it; the banner is then left to that
  // message.
  if (!notice_.empty() && Time::unscaledTime() >= noticeUntil_) {
    notice_.clear();
    if (!saveFailing_ && recoveredAt_ < 0) ShowSaveBanner(false, "");
  }
  // Checked every frame, so a new failure also cuts a recovery message short.
  if (store.lastWriteFailed()) {
    saveFailing_ = true;
    recoveredAt_ = -1;
    ShowSaveBanner(true, "Progress is not being saved: " + store.writeProblem());
  } else if (saveFailing_) {
    saveFailing_ = false;
    recoveredAt_ = Time::unscaledTime();
    ShowSaveBanner(true, kSavingWorksAgain);
  } else if (recoveredAt_ >= 0 && Time::unscaledTime() - recoveredAt_ >= recoveredBannerSeconds) {
    recoveredAt_ = -1;
    // Goes back to a notice that still has time left, otherwise hides the banner.
    ShowSaveBanner(!notice_.empty(), notice_);
  } else if (!notice_.empty() && recoveredAt_ < 0) {
    ShowSaveBanner(true, notice_);
  }
}

void MainHud::ShowSaveBanner(bool show, const std::string& text) {
  if (Text* t = saveBannerText.get(); t && t->text != text) t->text = text;
  // Update asks for the same banner every frame, so text and active state are written only when
  // they differ.
  if (GameObject* g = saveBanner.get(); g && g->activeSelf() != show) g->SetActive(show);
}

std::string MainHud::FormatMoney(int _value) {
  // Negative amounts come this way too: -5000 stays "-5000".
  if (_value < 1000) return std::to_string(_value);
  // Single precision on purpose: 1049 / 1000 is 1.049 in float and shows "1.0K".
  float thousands = static_cast<float>(_value) / 1000.0f;
  return fmt::format("{:.1f}K", thousands);
}

void MainHud::SetMoneyText(int _value) {
  targetMoney_ = _value;
  // Written as a negation so that a NaN duration jumps as well.
  if (!started_ || !(countSeconds > 0)) {
    ShowMoney(static_cast<float>(_value));
    return;
  }
  // From 100 shown to 350 in 0.5 s gives 500 a second. A change in mid-count starts from the value
  // then shown and takes the full time again.
  countRate_ = std::fabs(static_cast<float>(_value) - shownMoney) / countSeconds;
}

void MainHud::ShowMoney(float value) {
  shownMoney = value;
  if (Text* t = moneyText.get()) t->text = FormatMoney(static_cast<int>(std::lround(value)));
}
