/*
 * Keeps the level's oil store and fills it from the rigs plugged into it. A player who walks in
 * with hoses hands them to the tank's slots through PlayerDrillConnecter; TankCR then visits the
 * slots in turn and moves whole units from each rig's record into the stored volume. Changes to
 * the volume go on to UpdateOilWeight, which sets the fill animation, the sign text and the
 * low-oil warning. The stored level picks the capacity, model and animator. OilConnectionCheck
 * waits for a connection to be reported and then shows its dependent object.
 */
#include "oil/OilTank.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/GameSounds.h"
#include "core/Lazy.h"
#include "core/UnlockRequests.h"
#include "core/Vehicle.h"
#include "framework/base/actors/Player.h"
#include "framework/main/buildings/ProductCapacityCanvas.h"
#include "oil/Driller.h"
#include "platform/log/Log.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/StaticState.h"
#include "platform/time/Time.h"

using Velmor::Engines::Dravik::Main::ProductCapacityCanvas;

REGISTER_RECORD(OilTankDrillerConnection) { t.Field("tankSlot", &OilTankDrillerConnection::tankSlot); }

REGISTER_TYPE(OilTank) {
  t.Field("connections", &OilTank::connections);
  t.Field("_tankVolumes", &OilTank::_tankVolumes);
  t.Field("maxVolume", &OilTank::maxVolume);
  t.Field("volumeTransferPerPipe", &OilTank::volumeTransferPerPipe);
  t.Field("exclamationCanvas", &OilTank::exclamationCanvas);
  t.Field("smrBlend", &OilTank::smrBlend);
  t.Field("oilTanks", &OilTank::oilTanks);
  t.Field("_tankAnimators", &OilTank::_tankAnimators);
  t.Field("confettiFx", &OilTank::confettiFx);
}

// The gate reads its stored state again when the level (re)loads.
REGISTER_STATIC(OilConnectionCheck, StaticLifetime::SceneLoad, [] { OilConnectionCheck::isCompleted = false; });
REGISTER_TYPE(OilConnectionCheck) { t.Field("dependentObject", &OilConnectionCheck::dependentObject); }
REGISTER_TYPE(OilProductionLine) {}

// Slots are compared by address, so this must be the element inside the tank's own list. A copy of
// a connection gives -1.
int OilTankDrillerConnection::GetIndex(OilTank* _tankOwner) const {
  if (!_tankOwner) return -1;
  auto& list = _tankOwner->connections;
  for (size_t i = 0; i < list.size(); ++i)
    if (&list[i] == this) return static_cast<int>(i);
  return -1;
}

// --- stored values -----------------------------------------------------------------------------------

const StoredKey OilTank::kVolumeForm{"OilTank", "", kCurrentVolumeKey, ""};
const StoredKey OilTank::kProspectionForm{"OilTank", "", kProspectionUnlockedKey, ""};
const StoredKey OilTank::kLevelForm{"OilTank", "", kLevelKey, ""};
const StoredKey OilConnectionCheck::kConnectionMadeForm{"OilConnectionCheck", "", kConnectionMadeKey, ""};

int OilTank::_currentVolume() const { return _volume.get(); }
void OilTank::set_currentVolume(int v) { _volume.set(v); }
int OilTank::_isProspectionUnlocked() const { return _prospection.get(); }
void OilTank::set_isProspectionUnlocked(int v) { _prospection.set(v); }

int OilTank::_level() const { return _levelValue.get(); }
void OilTank::set_level(int v) { _levelValue.set(v); }

// Works from the stored level, so it does not depend on TankCR having set maxVolume. With two
// volumes listed, level 1 gives the second one and level 2 falls back to maxVolume.
int OilTank::levelCapacity() const {
  int level = _level();
  return level < static_cast<int>(_tankVolumes.size()) ? _tankVolumes[static_cast<size_t>(level)] : maxVolume;
}

// --- volume ------------------------------------------------------------------------------------------

int OilTank::GetRemainingVolume() const { return maxVolume - _currentVolume(); }

// Oil beyond the capacity is lost: 90 of 100 plus 30 gives 100. Callers that must not lose any ask
// GetRemainingVolume first, as the pump does.
void OilTank::AddVolume(int volume) {
  set_currentVolume(std::min(_currentVolume() + volume, maxVolume));
  UpdateOilWeight();
}

void OilTank::UseVolume(int volume) {
  set_currentVolume(std::max(_currentVolume() - volume, 0));
  UpdateOilWeight();
}

// Reserving leaves the volume itself alone and only counts what is promised. With 100 stored and
// 60 reserved, a request for 50 fails because 100 - 50 - 60 is below 0. Each reservation has to be
// given back with the same amount, or the count drifts.
bool OilTank::CanReserveVolume(int volume) const { return _currentVolume() - volume - _reservedVolume >= 0; }
void OilTank::ReserveVolume(int volume) { _reservedVolume += volume; }
void OilTank::UnReserveVolume(int volume) { _reservedVolume -= volume; }

// Takes the first empty slot, or returns null when all are taken. The pointer leads into the
// connections vector, so it must not be kept across a change to that list's size.
OilTankDrillerConnection* OilTank::Connect(Driller* _driller) {
  for (auto& c : connections) {
    if (!c.driller) {
      c.driller = _driller;
      return &c;
    }
  }
  return nullptr;
}

void OilTank::ShowVolume() {
  if (_productCapacityCanvas) _productCapacityCanvas->SetText(_currentVolume(), maxVolume);
}

void OilTank::UpdateOilWeight() {
  int volume = _currentVolume();
  // The weight of layer 1 is the filled share: 25 of 100 gives 0.25. The check on maxVolume avoids
  // dividing by zero for a tank without capacity.
  if (Animator* a = _currentAnimator.get())
    a->SetLayerWeight(1, maxVolume > 0 ? static_cast<float>(volume) / static_cast<float>(maxVolume) : 0.0f);
  ShowVolume();
  GameObject* sign = exclamationCanvas.get();
  if (!sign) return;
  // The sign's active state serves as memory, so the warning and the unlock request come once when
  // the volume drops, not on each later change. A volume that meets neither condition leaves the
  // sign as it is, which stops it flickering around one limit.
  if (!sign->activeSelf() && volume < kWarningShow) {
    sign->SetActive(true);
    UnlockRequests::Request(gameObject());
    if (GameManager* gm = Lazy::gameManager.get()) gm->StartCoroutine(gm->Warning("OIL LOW"));
    // The stored flag makes this a one-time step: later warnings no longer ask for the prospection
    // building.
    if (_isProspectionUnlocked() != 1) {
      set_isProspectionUnlocked(1);
      if (GameObject* prospection = Scene::current()->Find("ProspectionConstructor"))
        UnlockRequests::Request(prospection);
    }
  } else if (sign->activeSelf() && volume >= kWarningHide) {
    sign->SetActive(false);
  }
}

// --- the way to money: a carried hose and a free slot ---------------------------------------------------

bool OilTank::MoneyOfferNow(MoneyOffer& out) {
  auto* player = Lazy::player.get();
  // A player who is driving counts as having no hoses. The offer also needs a hose whose driller
  // still exists and a free slot, and out is written only when the answer is true.
  auto* carrier = player && !Vehicles::driven ? player->GetComponent<PlayerDrillConnecter>() : nullptr;
  if (!carrier) return false;
  bool carrying = std::any_of(carrier->drillers.begin(), carrier->drillers.end(), [](const Ref<Driller>& d) { return d; });
  bool free = std::any_of(connections.begin(), connections.end(), [](const OilTankDrillerConnection& c) { return !c.driller; });
  if (!carrying || !free) return false;
  out.where = transform();
  out.priority = kServe;
  return true;
}

// --- levels ------------------------------------------------------------------------------------------

void OilTank::Upgrade() {
  int level = _level();
  // The level goes from 0 to 1 to 2 and stops there. The new level has to be stored before
  // LoadUpgrades, which reads it back.
  if (level > 1) return;
  set_level(level + 1);
  if (confettiFx) confettiFx->Play();
  GameSounds::Play("upgrade");
  LoadUpgrades();
}

void OilTank::LoadUpgrades() {
  int level = _level();
  for (size_t i = 0; i < oilTanks.size(); ++i)
    if (GameObject* model = oilTanks[i].get()) model->SetActive(static_cast<int>(i) == level);
  // A level without a listed volume keeps the current capacity. UpdateOilWeight comes last because
  // it needs the new animator and capacity: 100 oil that filled a tank of 100 shows as 0.5 in one
  // of 200.
  if (level < static_cast<int>(_tankVolumes.size())) maxVolume = _tankVolumes[level];
  _currentAnimator = level < static_cast<int>(_tankAnimators.size()) ? _tankAnimators[level] : Ref<Animator>();
  UpdateOilWeight();
}

// --- pumping -----------------------------------------------------------------------------------------

namespace {
constexpr double kPumpWritePeriod = 1.0;     // game seconds between writes while oil is pumped
constexpr double kPumpWriteTolerance = 1e-4;  // frame times summed in floats
}  // namespace

void OilTank::Start() {
  // TankCR reads an entry from this list, so it must not be empty. With a capacity of 0 the tank
  // counts as full and the pump skips each rig.
  if (_tankVolumes.empty()) {
    Log::Warning("[OILTANK] {0}: no tank volumes; the tank holds nothing", gameObject()->path());
    _tankVolumes = {0};
  }
  StartCoroutine(TankCR());
}

Routine OilTank::TankCR() {
  int level = _level();
  maxVolume = _tankVolumes[level];
  _productCapacityCanvas = GetComponentInChildren<ProductCapacityCanvas>(true);
  ShowVolume();
  for (size_t i = 0; i < oilTanks.size(); ++i)
    if (GameObject* model = oilTanks[i].get()) model->SetActive(static_cast<int>(i) == level);
  _currentAnimator = level < static_cast<int>(_tankAnimators.size()) ? _tankAnimators[level] : Ref<Animator>();
  // The sign is set directly before UpdateOilWeight runs. If the game starts with little oil, the
  // sign is then already on and the warning is not raised again.
  if (GameObject* sign = exclamationCanvas.get()) sign->SetActive(_currentVolume() < kWarningShow);
  UpdateOilWeight();

  // Pumping is a flow from each rig's record into the volume: both are held and written together, when a rig
  // runs dry or the tank is full, and else at most about once a game second (by game time, at any frame rate).
  double lastWrite = Time::timePrecise();
  for (;;) {
    for (size_t i = 0; i < connections.size(); ++i) {
      // The rig is fetched from its slot on each visit and not used after the wait below, since it
      // may be gone by then.
      Driller* rig = connections[i].driller.get();
      if (!rig || rig->drillerState.oilAmount <= 0 || _currentVolume() >= maxVolume) continue;
      Stored::Link(rig->savedRecord(), _volume);
      // Whole units only, and never more than the rig holds or the tank has room for. A rig left with less
      // than a unit gives that last fraction up so it runs dry at 0; the tank gains nothing from it.
      float held = rig->drillerState.oilAmount;
      if (held < 1.0f) {
        rig->UseVolume(held);
      } else {
        // With 5 per pipe, room for 3 and 7.8 held, 3 units move. The limit of 1e9 keeps the cast
        // to int in range for a very large float.
        int units = std::min({volumeTransferPerPipe, GetRemainingVolume(), static_cast<int>(std::min(held, 1e9f))});
        if (units < 1) continue;
        rig->UseVolume(static_cast<float>(units));
        // Held, not set: the new volume counts at once, but is written only by the flush below
        // together with the rig's loss. Writing one side alone could double or lose oil after a
        // restart.
        _volume.hold(std::min(_currentVolume() + units, maxVolume));
        UpdateOilWeight();
      }
      // The tolerance lets a sum of frame times such as 0.99995 count as a full second instead of
      // waiting for another visit. lastWrite is shared by all slots.
      if (rig->drillerState.oilAmount <= 0 || _currentVolume() >= maxVolume ||
          Time::timePrecise() - lastWrite + kPumpWriteTolerance >= kPumpWritePeriod) {
        _volume.flush();
        rig->savedRecord().flush();  // the rig alone when its last fraction gave the tank nothing
        lastWrite = Time::timePrecise();
      }
      // Only a rig that was pumped costs this wait, so two working rigs make a round of about 0.7
      // s with the pause below. That outer pause is also what lets the game go on when no rig can
      // be pumped.
      co_await WaitForSeconds(0.1f);
    }
    co_await WaitForSeconds(0.5f);
  }
}

void OilTank::OnTriggerEnter(Collider& other) {
  if (other.gameObject()->tag != "Player") return;
  // The carrier is looked for from the collider upwards through its parents. A player without
  // hoses has none, and nothing happens.
  if (auto* carrier = other.gameObject()->GetComponentInParent<PlayerDrillConnecter>()) carrier->Connect(this);
}

// --- connection gate ---------------------------------------------------------------------------------

namespace {
// Set from a static call (any hose plugged in): a value of the game as a whole.
StoredInt& ConnectionMade() {
  // Made at the first call, not at program start, so it does not depend on the order in which
  // file-level constants such as its key are set up.
  static StoredInt made{OilConnectionCheck::kConnectionMadeForm, Stored::Global(), 0, Stored::Flag()};
  return made;
}
}  // namespace

void OilConnectionCheck::Awake() {
  // A connection made in an earlier session shows the object at once and without an unlock
  // request; that request belongs to the first time only, at the end of Check.
  isCompleted = ConnectionMade().get() == 1;
  if (isCompleted) {
    if (dependentObject) dependentObject->SetActive(true);
    return;
  }
  StartCoroutine(Check());
}

// The static flag is what a running Check polls, so the object appears within about a second. The
// stored value lets Awake skip the wait on later loads.
void OilConnectionCheck::Complete() {
  isCompleted = true;
  ConnectionMade().set(1);
}

Routine OilConnectionCheck::Check() {
  do {
    co_await WaitForSeconds(1.0f);
  } while (!isCompleted);
  if (GameObject* target = dependentObject.get()) {
    target->SetActive(true);
    UnlockRequests::Request(target);
  }
}
