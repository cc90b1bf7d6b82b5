/*
 * Passes the money balance straight through to the store and pushes each new value to the HUD, if
 * one is registered.
 */
#include "core/CurrentGame.h"

#include "core/Lazy.h"
#include "core/MainHud.h"
#include "platform/store/KeyValueStore.h"

int CurrentGame::money() { return Store::Get().GetInt(kMoneyKey, kStartMoney); }

void CurrentGame::setMoney(int value) {
  Store::Get().SetInt(kMoneyKey, value);
  if (MainHud* hud = Lazy::mainHud.get()) hud->SetMoneyText(value);
}
