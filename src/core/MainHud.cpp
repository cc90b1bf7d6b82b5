#include "core/MainHud.h"

#include <fmt/format.h>

#include "core/CurrentGame.h"
#include "core/Lazy.h"

REGISTER_TYPE(MainHud) { t.Field("moneyText", &MainHud::moneyText); }

void MainHud::Awake() { Lazy::mainHud = this; }

void MainHud::Start() { SetMoneyText(CurrentGame::money()); }

std::string MainHud::FormatMoney(int _value) {
  if (_value < 1000) return std::to_string(_value);
  // Single precision on purpose: 1049 / 1000 is 1.049 in float and shows "1.0K".
  float thousands = static_cast<float>(_value) / 1000.0f;
  return fmt::format("{:.1f}K", thousands);
}

void MainHud::SetMoneyText(int _value) {
  if (Text* t = moneyText.get()) t->text = FormatMoney(_value);
}
