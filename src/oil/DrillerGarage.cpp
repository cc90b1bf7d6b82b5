/*
 * Hands out drillers for a garage and brings its saved ones back at start. StartCR shows the pad
 * if the garage is unlocked, re-creates the saved drillers, then runs the countdown. A player who
 * stands on the pad fills a ring in InteractCR, which ends in BuildDriller and from there
 * AddDriller. The stored timer links the two paths: at 0 a driller is free, above 0 it needs a
 * rewarded video, and each new driller sets it back to the production time. DrillerConstructor
 * builds the hall and can unlock the garage.
 */
#include "oil/DrillerGarage.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/GameManager.h"
#include "core/GameServices.h"
#include "core/Lazy.h"
#include "core/SceneUtility.h"
#include "framework/base/actors/Player.h"
#include "oil/Driller.h"
#include "oil/StandStillRing.h"
#include "platform/physics/Colliders.h"
#include "platform/time/Time.h"

using Velmor::Engines::Dravik::Base::BuildingBase;

REGISTER_TYPE(DrillerGarage) {
  t.Configurable();
  t.Field("animator", &DrillerGarage::animator);
  t.Field("unlockGameobject", &DrillerGarage::unlockGameobject);
  t.Field("maxDrillerAmount", &DrillerGarage::maxDrillerAmount);
  t.Field("drillerProductionTime", &DrillerGarage::drillerProductionTime);
  t.Field("oilAmountForDriller", &DrillerGarage::oilAmountForDriller);
  t.Field("progressImage", &DrillerGarage::progressImage);
  t.Field("timerText", &DrillerGarage::timerText);
  t.Field("drillerPrefab", &DrillerGarage::drillerPrefab);
  t.Field("adImageGameobject", &DrillerGarage::adImageGameobject);
  t.Field("activeDrillerCount", &DrillerGarage::activeDrillerCount);
  t.Field("unlockWhenBuilt", &DrillerGarage::unlockWhenBuilt);
  t.Field("startingDrillers", &DrillerGarage::startingDrillers);
  t.Field("makesDrillers", &DrillerGarage::makesDrillers);
  t.Method("SetOilAmount", &DrillerGarage::SetOilAmount);
  t.Method("SetDrillerProductionTime", &DrillerGarage::SetDrillerProductionTime);
  t.Method("BuildDriller", &DrillerGarage::BuildDriller);
}

REGISTER_TYPE(DrillerConstructor) {}

// --- stored values -----------------------------------------------------------------------------------

const StoredKey DrillerGarage::kUnlockedKey{"DrillerGarage", "object", "", "_unlocked"};
const StoredKey DrillerGarage::kTimerKey{"DrillerGarage", "object", "", "_timer"};
const StoredKey DrillerGarage::kCounterKey{"DrillerGarage", "object", "", "_drillerCounter"};

bool DrillerGarage::unlocked() const { return _unlocked.get() == 1; }
void DrillerGarage::setUnlocked(bool v) { _unlocked.set(v ? 1 : 0); }
int DrillerGarage::timer() const { return _timer.get(); }
void DrillerGarage::setTimer(int v) { _timer.set(v); }
int DrillerGarage::drillerCounter() const { return _counter.get(); }
void DrillerGarage::setDrillerCounter(int v) { _counter.set(v); }

// --- upgrades ----------------------------------------------------------------------------------------

void DrillerGarage::SetOilAmount(int _level) {
  switch (_level) {
    case 1: oilAmountForDriller = 200; break;
    case 2: oilAmountForDriller = 300; break;
    case 3: oilAmountForDriller = 400; break;
    default: break;
  }
}

// Every step is quicker than the base of 20 s the first hour is paced on: an upgrade never makes drillers slower.
void DrillerGarage::SetDrillerProductionTime(int _level) {
  switch (_level) {
    case 1: drillerProductionTime = 16; break;
    case 2: drillerProductionTime = 12; break;
    case 3: drillerProductionTime = 8; break;
    default: break;
  }
}

// --- drillers ----------------------------------------------------------------------------------------

void DrillerGarage::AddDriller(int _id) {
  // Only a new driller (-1) hides the walking player, opens the door and restarts the countdown.
  // Restored numbers skip this, so a restart leaves the saved countdown as it was.
  if (_id == -1) {
    if (auto* p = Lazy::player.get()) p->gameObject()->SetActive(false);
    if (animator) animator->SetTrigger("Open");
    setTimer(drillerProductionTime);
  }
  Driller* d = Velmor::Engines::Dravik::Base::VelmorInstantiateAs<Driller>(drillerPrefab, transform());
  // The player was hidden before the driller existed, so this early return has to show it again or
  // the game would go on without a visible player.
  if (!d) {
    Log::Warning("[GARAGE] {0}: the driller template makes no Driller", gameObject()->path());
    if (auto* p = Lazy::player.get()) p->gameObject()->SetActive(true);
    return;
  }
  d->Init(this, _id);
}

bool DrillerGarage::badgeShown() const { return adImageGameobject && adImageGameobject->activeSelf(); }

// The timer is read again here because it may have run out while the ring was filling: the driller
// is then free. Above 0, nothing happens unless the video badge is showing.
void DrillerGarage::BuildDriller(int _id) {
  if (timer() == 0) {
    AddDriller(_id);
    return;
  }
  if (!badgeShown()) return;
  // The video ends later, so the callback holds a Ref and checks it in case the garage is gone by
  // then. Only drillers paid for with a video are added to the total; free ones return earlier.
  Ref<DrillerGarage> self = this;
  GameServices::ads().showRewarded([self, _id](bool success) {
    if (!success || !self) return;
    self->AddDriller(_id);
    int total = GameManager::TotalDrillersBought() + 1;
    GameManager::setTotalDrillersBought(total);
    GameServices::analytics().LogEvent("DrillerBought", {{"totalDrillers", total}});
  });
}

// StartCR's loop polls the stored flag, so a waiting countdown starts by itself within about 0.2 s
// of the unlock. The next start shows the pad again from the same flag.
void DrillerGarage::Unlock() {
  if (unlockGameobject) unlockGameobject->SetActive(true);
  setUnlocked(true);
}

std::vector<int> DrillerGarage::SavedDrillerNumbers() const {
  // The numbers handed out that have a saved state, found in the save itself, and the last few handed out
  // without one (a driller still on its way out of the garage when the game ended comes back to be driven
  // out again): at most maxDrillerAmount + 1 of those, as many as can be alive. A damaged counter
  // (2147483647) costs nothing then, and a start creates one driller per saved state.
  int count = drillerCounter();
  // The underscore belongs to the prefix, so what follows it in a key must be the bare number.
  // "Garage_12" gives "12".
  std::string prefix = gameObject()->name + "_";
  std::vector<int> numbers;
  for (const std::string& key : Stored::SavedKeys(DrillerState::kRecordKey, prefix)) {
    std::string digits = Stored::BaseOf(DrillerState::kRecordKey, key).substr(prefix.size());
    // Nine digits at most keep std::stoi within int range, since 999999999 still fits. Comparing
    // the number with its text on the next line drops forms such as "007", which would otherwise
    // stand for driller 7 a second time.
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    if (int n = std::stoi(digits); n < count && std::to_string(n) == digits) numbers.push_back(n);
  }
  std::sort(numbers.begin(), numbers.end());
  // With maxDrillerAmount 5, six numbers can be alive. If 10 were handed out, 4 to 9 are added to
  // the saved ones; if only 3 were, the lower bound stops at 0 and 0 to 2 are added.
  long alive = static_cast<long>(std::max(maxDrillerAmount, 0)) + 1;
  std::vector<int> all = numbers;
  if (makesDrillers)
    for (long n = std::max(0L, static_cast<long>(count) - alive); n < count; ++n) all.push_back(static_cast<int>(n));
  // The pre-placed ones always come back.
  for (int n = 0; n < std::min(startingDrillers, count); ++n) all.push_back(n);
  // The three sources overlap, and std::unique removes only neighbours, so the list is sorted
  // first. A number left in twice would create the same driller twice.
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  return all;
}

std::string DrillerGarage::TimerText(int seconds) {
  if (seconds <= 0) return "Build\nDriller";
  // Minutes are not split into hours: 3725 seconds read "62:05".
  return fmt::format("{0:02}:{1:02}", seconds / 60, seconds % 60);
}

void DrillerGarage::SetTimer() {
  // Runs after each tick of the countdown. Text and badge both follow from the stored timer, and
  // at 0 the badge goes away because the next driller is free.
  int t = timer();
  if (timerText) timerText->SetText(TimerText(t));
  if (t <= 0) {
    if (adImageGameobject) adImageGameobject->SetActive(false);
    return;
  }
  // Each tick starts a new wait for the video, so the earlier one is stopped first; otherwise
  // several would run side by side and switch the same badge.
  if (_badgeRoutine.isRunning()) StopCoroutine(_badgeRoutine);
  _badgeRoutine = StartCoroutine(WaitForRewardedAdReady());
}

Routine DrillerGarage::WaitForRewardedAdReady() {
  if (adImageGameobject) adImageGameobject->SetActive(false);
  while (!GameServices::ads().isRewardedReady()) co_await WaitForSeconds(1.0f);
  // The countdown may have ended during the wait, so the timer is checked again before a video is
  // offered.
  if (adImageGameobject && timer() > 0) adImageGameobject->SetActive(true);
}

void DrillerGarage::Start() {
  StartCoroutine(StartCR());
}

Routine DrillerGarage::StartCR() {
  if (adImageGameobject) adImageGameobject->SetActive(false);
  if (unlockGameobject) unlockGameobject->SetActive(unlocked());
  co_await WaitForEndOfFrame();

  // Must come before the restore: SavedDrillerNumbers ignores numbers at or above the counter, so
  // starting drillers would be left out on a first start.
  if (drillerCounter() < startingDrillers) setDrillerCounter(startingDrillers);
  for (int number : SavedDrillerNumbers()) AddDriller(number);
  SetTimer();
  for (;;) {
    // The countdown stands still while the garage is locked or too many drillers are active. With
    // a limit of 5 it still runs at 5 and stops at 6. The other branch looks again every 0.2 s.
    if (unlocked() && timer() > 0 && maxDrillerAmount >= activeDrillerCount) {
      co_await WaitForSeconds(1.0f);
      setTimer(std::max(0, timer() - 1));
      SetTimer();
    } else {
      co_await WaitForSeconds(0.2f);
    }
  }
}

// --- the pad -----------------------------------------------------------------------------------------

void DrillerGarage::OnTriggerEnter(Collider& other) {
  if (other.gameObject()->tag != "Player") return;
  // The pallet gate opens the garage; the pad (unlockGameobject) is not there before.
  if (!unlocked()) return;
  // While the countdown runs without a badge there is nothing to offer, so the ring does not start
  // to fill.
  if (timer() != 0 && !badgeShown()) return;
  interactCoroutine = StartCoroutine(InteractCR());
}

void DrillerGarage::OnTriggerExit(Collider& other) {
  if (other.gameObject()->tag != "Player") return;
  // Leaving early empties the ring and stops its routine, so a half-filled ring is lost and
  // BuildDriller is not reached.
  StandStillRing::Empty(progressImage.get());
  if (!interactCoroutine.isNull()) StopCoroutine(interactCoroutine);
}

Routine DrillerGarage::InteractCR() {
  while (!StandStillRing::Step(progressImage.get(), Time::deltaTime())) {
    // Without a picture the ring has nothing to fill, so the routine ends here instead of looping
    // on without end.
    if (!progressImage) co_return;
    co_await WaitForEndOfFrame();
  }
  BuildDriller(-1);
  StandStillRing::Celebrate(transform(), progressImage.get());
}

// --- the constructor ---------------------------------------------------------------------------------

void DrillerConstructor::Init(BuildingBase* _owner) {
  // The garage is looked up before the base set-up, so whatever that calls on this object already
  // finds drillerGarage.
  drillerGarage = GetComponentInParent<DrillerGarage>(true);
  Constructor::Init(_owner);
}

void DrillerConstructor::Build(bool _animate) {
  DrillerGarage* garage = drillerGarage.get();
  // The door opens; the player stays on foot (no driller comes out to take it in and give it back).
  if (_animate && garage && garage->animator) garage->animator->SetTrigger("Open");
  // Marked built: constructors that depend on the garage (the prospection centre) open only on a built one.
  mIsBuilt = true;
  // The hall is parented to the garage, or to the constructor itself when there is none. mIsBuilt
  // is set before this, so the new building and the activators below already see the constructor
  // as built.
  if (!constructionPrefab.empty()) {
    Transform* parent = garage ? garage->transform() : transform();
    if (GameObject* made = Velmor::Engines::Dravik::Base::VelmorInstantiate(constructionPrefab, parent))
      if (auto* building = made->GetComponent<BuildingBase>()) building->Init(ownerBuilding.get(), gameObject()->name, false);
  }
  // The check for an unlocked garage keeps a repeated build from unlocking it again.
  if (garage && garage->unlockWhenBuilt && !garage->unlocked()) garage->Unlock();
  RunActivators(_animate);
}
