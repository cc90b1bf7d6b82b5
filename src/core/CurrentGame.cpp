#include "core/CurrentGame.h"

#include "core/Lazy.h"
#include "core/MainHud.h"
#include "platform/log/Log.h"
#include "platform/math/Math.h"
#include "core/StoredValue.h"

namespace {
const StoredKey kMoneyForm{"CurrentGame", "", CurrentGame::kMoneyKey, ""};

// Play never takes the balance below 0 (payments stop at it), so only a damaged save holds a negative one: it
// reads as the start money until the next payment.
StoredInt& Money() {
  static StoredInt money{kMoneyForm, Stored::Global(), CurrentGame::kStartMoney,
                         Stored::OrDefault(Stored::AtLeast(0, "payments stop at 0"))};
  return money;
}
}  // namespace

int CurrentGame::money() { return Money().get(); }

void CurrentGame::setMoney(int value) {
  Money().set(value);
  if (MainHud* hud = Lazy::mainHud.get()) hud->SetMoneyText(value);
}

void CurrentGame::addMoney(int amount) { setMoney(Mathf::SaturatingAdd(money(), amount)); }

void CurrentGame::holdMoney(int value) {
  Money().hold(value);
  if (MainHud* hud = Lazy::mainHud.get()) hud->SetMoneyText(value);
}

StoredInt& CurrentGame::storedMoney() { return Money(); }
