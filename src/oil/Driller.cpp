#include "oil/Driller.h"

#include "framework/main/buildings/ProductCapacityCanvas.h"
#include "oil/OilTank.h"
#include "platform/json/FieldJson.h"
#include "platform/log/Log.h"
#include "platform/services/Haptics.h"
#include "platform/store/KeyValueStore.h"

REGISTER_RECORD(DrillerState) {
  t.Field("position", &DrillerState::position);
  t.Field("isConstructed", &DrillerState::isConstructed);
  t.Field("connectedSlotId", &DrillerState::connectedSlotId);
  t.Field("oilAmount", &DrillerState::oilAmount);
  t.Field("petrolHole", &DrillerState::petrolHole);
  t.Field("initialAmount", &DrillerState::initialAmount);
  t.Field("storageKey", &DrillerState::storageKey);
}

REGISTER_TYPE(Driller) {
  t.Field("ropeEnd", &Driller::ropeEnd);
  t.Field("_productCapacityCanvas", &Driller::_productCapacityCanvas);
}

REGISTER_TYPE(PlayerDrillConnecter) {}

DrillerState::DrillerState(std::string _storageKey) : storageKey(std::move(_storageKey)) {
  const std::string key = storageKey + kKeySuffix;
  if (!Store::Get().HasKey(key)) return;
  DrillerState saved;
  std::string error;
  if (!RecordFromJsonText(saved, Store::Get().GetString(key), &error)) {
    Log::Warning("[DRILLER] {0} is unreadable ({1}); the driller starts from the defaults", key, error);
    return;
  }
  saved.storageKey = storageKey;
  *this = saved;
}

void DrillerState::SetData() const { Store::Get().SetString(storageKey + kKeySuffix, RecordToJsonText(*this)); }

void Driller::ShowOil() {
  if (_productCapacityCanvas)
    _productCapacityCanvas->SetText(static_cast<int>(drillerState.oilAmount), static_cast<int>(drillerState.initialAmount));
}

void Driller::UseVolume(float _amount) {
  drillerState.oilAmount -= _amount;
  ShowOil();
  drillerState.SetData();
}

void Driller::Connect(int _slotId, Transform* _connectionSlot) {
  Haptics::Medium();
  if (Transform* end = ropeEnd.get(); end && _connectionSlot) {
    end->SetParent(_connectionSlot, false);
    end->setLocalPosition({0, 0, 0});
  }
  drillerState.connectedSlotId = _slotId;
  drillerState.SetData();
}

void PlayerDrillConnecter::addDriller(Driller* _driller) { drillers.emplace_back(_driller); }

void PlayerDrillConnecter::Connect(OilTank* _tank) {
  if (!_tank) return;
  // A hose leaves the list as it goes in: offered again on a later visit it would take a second slot and
  // be pumped twice per pass.
  while (!drillers.empty()) {
    Driller* d = drillers.front().get();
    if (!d) {
      drillers.erase(drillers.begin());
      continue;
    }
    OilTankDrillerConnection* slot = _tank->Connect(d);
    if (!slot) return;
    drillers.erase(drillers.begin());
    d->Connect(slot->GetIndex(_tank), slot->tankSlot.get());
    OilConnectionCheck::Complete();
  }
  Scene::current()->Destroy(this);
}
