#include "core/CurrentGame.h"

#include "core/Lazy.h"
#include "core/MainHud.h"
#include "platform/log/Log.h"
#include "platform/math/Math.h"
#include "platform/store/KeyValueStore.h"

int CurrentGame::money() {
  // Play never takes the balance below 0 (payments stop at it), so only a damaged save holds a negative one.
  // Said once while it lasts, since the balance is read all the time.
  static int warnedFor = 0;
  int stored = Store::Get().GetInt(kMoneyKey, kStartMoney);
  if (stored >= 0) {
    warnedFor = 0;
    return stored;
  }
  if (warnedFor != stored) {
    warnedFor = stored;
    Log::Warning("\"money\" holds {0}; read as the start money {1} until the next payment", stored, kStartMoney);
  }
  return kStartMoney;
}

void CurrentGame::setMoney(int value) {
  Store::Get().SetInt(kMoneyKey, value);
  if (MainHud* hud = Lazy::mainHud.get()) hud->SetMoneyText(value);
}

void CurrentGame::addMoney(int amount) { setMoney(Mathf::SaturatingAdd(money(), amount)); }
