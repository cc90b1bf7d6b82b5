/*
 * Runs hiring as a chain of coroutines. Load finds the crew, rebuilds the workers already hired
 * and starts CandidateCR, which walks out the next candidate, sets available and sleeps until hire
 * turns true. OnTriggerEnter meanwhile starts MoneyCR or RewardHireCR, and both lead to
 * CompleteHire, which wakes CandidateCR to join the worker, advance the saved index and start a
 * successor of itself. WarpManager hides whether the crew is an ActorManagerBase or a
 * PumperManager. The saved index and the money owed together tell Load how far the hiring had
 * come.
 */
#include "crews/HireEmployeeZone.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/CurrentGame.h"
#include "core/GameServices.h"
#include "core/GameSounds.h"
#include "core/SceneUtility.h"
#include "crews/BarrelEmplyeeManager.h"
#include "crews/PumperManager.h"
#include "framework/main/actors/ActorQueue.h"
#include "framework/main/actors/Employee.h"
#include "framework/main/buildings/Shop.h"
#include "platform/anim/Animator.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/Colliders.h"
#include "platform/services/Haptics.h"
#include "platform/time/Time.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using Velmor::Engines::Dravik::Base::ActorBase;
using Velmor::Engines::Dravik::Base::ActorManagerBase;
using Velmor::Engines::Dravik::Base::StorableBehaviour;
using Velmor::Engines::Dravik::Main::Employee;
using Velmor::Engines::Dravik::Main::Shop;

REGISTER_RECORD(HireEmployeeDefinition) {
  t.Field("actorPrefab", &HireEmployeeDefinition::actorPrefab);
  t.Field("price", &HireEmployeeDefinition::price);
}

REGISTER_TYPE(HireEmployeeZone) {
  t.Field("managerType", &HireEmployeeZone::managerType);
  t.Field("definitions", &HireEmployeeZone::definitions);
  t.Field("spawnPoint", &HireEmployeeZone::spawnPoint);
  t.Field("waitPoint", &HireEmployeeZone::waitPoint);
  t.Field("buildingAnimator", &HireEmployeeZone::buildingAnimator);
  t.Field("progressImage", &HireEmployeeZone::progressImage);
  t.Field("_bg", &HireEmployeeZone::_bg);
  t.Field("_icon", &HireEmployeeZone::_icon);
  t.Field("_frame", &HireEmployeeZone::_frame);
  t.Field("priceText", &HireEmployeeZone::priceText);
  t.Field("intractionArea", &HireEmployeeZone::intractionArea);
  t.Field("moneyIcon", &HireEmployeeZone::moneyIcon);
  t.Field("rewardIcon", &HireEmployeeZone::rewardIcon);
  t.Field("canvasGroup", &HireEmployeeZone::canvasGroup);
  t.Field("available", &HireEmployeeZone::available);
  t.Field("rewardAvailable", &HireEmployeeZone::rewardAvailable);
  t.Field("hire", &HireEmployeeZone::hire);
}

namespace {
constexpr float kTick = 0.1f;
constexpr float kSignScaleTime = 0.5f;
// Compared with the squared length of the stick, so the stick counts as still below a length of
// 0.00001.
constexpr float kStillJoystick = 1e-10f;

void Show(const Ref<GameObject>& g, bool on) {
  if (g) g->SetActive(on);
}
}  // namespace

// --- the crew adapter ---------------------------------------------------------------------------------

ActorManagerBase* HireEmployeeZone::WarpManager::crew() { return dynamic_cast<ActorManagerBase*>(behaviour.get()); }
PumperManager* HireEmployeeZone::WarpManager::pumpers() { return dynamic_cast<PumperManager*>(behaviour.get()); }

// New workers are instantiated under this transform. For the pump attendants GetActorCount relies
// on that, since it counts the queue's children.
Transform* HireEmployeeZone::WarpManager::GetActorsTransform() {
  if (ActorManagerBase* m = crew()) return m->actorWaitQueue.get();
  if (PumperManager* p = pumpers()) return p->actorQueue ? p->actorQueue->transform() : nullptr;
  return nullptr;
}

void HireEmployeeZone::WarpManager::AddEmployee(ActorBase* actor) {
  if (ActorManagerBase* m = crew()) m->actors.emplace_back(actor);
  if (PumperManager* p = pumpers())
    if (p->actorQueue) p->actorQueue->Add(actor);
}

// Does nothing for the pump attendants: AddEmployee has already put them into their line through
// actorQueue.
void HireEmployeeZone::WarpManager::GotoWaitQueue(ActorBase* actor) {
  if (ActorManagerBase* m = crew()) m->GotoWaitQueue(actor);
}

int HireEmployeeZone::WarpManager::GetActorCount() {
  if (ActorManagerBase* m = crew()) return static_cast<int>(m->actors.size());
  if (PumperManager* p = pumpers()) return p->actorQueue ? static_cast<int>(p->actorQueue->transform()->childCount()) : 0;
  return 0;
}

// --- saved values -------------------------------------------------------------------------------------

const StoredKey HireEmployeeZone::kIndexKey{"HireEmployeeZone", "building key_object", "", "_currentDefIndex"};
const StoredKey HireEmployeeZone::kMoneyKey{"HireEmployeeZone", "building key_object", "", "_money"};

// A damaged index would read past the list; the hired crew is rebuilt from the index, so it is bounded by it.
int HireEmployeeZone::currentDefIndex() { return _index.get(); }

void HireEmployeeZone::setCurrentDefIndex(int index) { _index.set(index); }

// The empty list is caught first because the index is bounded below by 0 even then, and
// definitions[0] would not exist.
const HireEmployeeDefinition* HireEmployeeZone::currentDefinion() {
  if (definitions.empty()) return nullptr;
  return &definitions[currentDefIndex()];
}

int HireEmployeeZone::requiredMoney() { return _money.get(); }

void HireEmployeeZone::setRequiredMoney(int money) {
  _money.set(money);
  // A candidate offered for a video (-1) shows the video icon alone, not a price.
  if (priceText) priceText->SetText(money < 0 ? "" : std::to_string(money));
}

// --- loading and the candidate ------------------------------------------------------------------------

void HireEmployeeZone::Load() {
  StorableBehaviour::Load();
  Shop* shop = GetComponentInParent<Shop>(true);
  Behaviour* found = nullptr;
  if (shop) {
    if (managerType == ManagerType::PumperManager)
      found = shop->GetComponentInChildren<PumperManager>();
    else
      found = shop->GetComponentInChildren<BarrelEmplyeeManager>();
    // A shop whose crew needs no per-worker levels (the coffee shop's waiters) has a plain crew manager.
    if (!found && managerType == ManagerType::BarrelEmployeeManager)
      found = shop->GetComponentInChildren<Velmor::Engines::Dravik::Main::ActorManager>();
  }
  manager.behaviour = found;
  if (!found) Log::Warning("[HIRE] {0}: no crew of this zone's kind under its shop; nobody can be hired", storageKey());
  Show(intractionArea, false);
  if (definitions.empty()) return;
  int index = currentDefIndex();
  // The index counts the candidates already hired: with 3 definitions and a saved index of 2,
  // workers 0 and 1 are rebuilt here and candidate 2 walks out again.
  for (int i = 0; i < index; ++i) AddEmployee(i);
  // The index stops at the last definition, so hiring the last candidate leaves no higher index to
  // save. An owed amount of 0 is what marks that one as hired too, and the zone then has nothing
  // left to offer.
  if (requiredMoney() == 0 && index >= lastIndex()) {
    AddEmployee(lastIndex());
    Destroy(gameObject());
    return;
  }
  StartCoroutine(CandidateCR());
}

void HireEmployeeZone::AddEmployee(int index) {
  if (index < 0 || index > lastIndex()) return;
  GameObject* g = Velmor::Engines::Dravik::Base::VelmorInstantiate(definitions[index].actorPrefab, manager.GetActorsTransform());
  ActorBase* actor = g ? g->GetComponent<ActorBase>() : nullptr;
  if (!actor) {
    Log::Error("[HIRE] {0}: candidate {1}'s template gives no actor", storageKey(), index);
    if (g) Destroy(g);
    return;
  }
  // Rebuilt workers start one unit apart along x, by index, so that they do not stand inside each
  // other.
  if (waitPoint) g->transform()->setPosition(waitPoint->position() + Vec3{static_cast<float>(index), 0, 0});
  Join(actor, false);
}

// Takes a worker into the crew, whether rebuilt at loading or just hired. The order matters: the
// actor is added first so that the count includes it (the first becomes Employee_1), the name is
// set before the storage keys are reset from it, and saving comes only after that.
void HireEmployeeZone::Join(ActorBase* actor, bool started) {
  manager.AddEmployee(actor);
  Velmor::Engines::Dravik::Base::SetName(actor->gameObject(), "Employee_" + std::to_string(manager.GetActorCount()));
  // Its stored parts take their keys from the new name ("OilShop_Employee_2"). A candidate that had started
  // saved nothing yet: what it holds is written under its own key now.
  for (StorableBehaviour* s : actor->GetComponentsInChildren<StorableBehaviour>(true)) s->ResetStorageKey();
  // Filled only by CandidateCR, so for a worker rebuilt in Load this loop has nothing to do and
  // its stores keep the template's setting.
  for (auto& s : _candidateStores)
    if (StorableBehaviour* store = s.get()) {
      store->isPermanent = true;
      if (started) store->Save();
    }
  _candidateStores.clear();
  manager.GotoWaitQueue(actor);
}

// The life of one candidate from template to crew. It suspends while the candidate walks and again
// until it is hired, so anything that may be destroyed in the meantime is checked again through
// _candidate afterwards.
Routine HireEmployeeZone::CandidateCR() {
  hire = false;
  available = false;
  Show(moneyIcon, false);
  Show(rewardIcon, false);
  const HireEmployeeDefinition* def = currentDefinion();
  Transform* parent = manager.GetActorsTransform();
  GameObject* g = def ? Velmor::Engines::Dravik::Base::VelmorInstantiate(def->actorPrefab, parent) : nullptr;
  ActorBase* candidate = g ? g->GetComponent<ActorBase>() : nullptr;
  if (!candidate) {
    Log::Error("[HIRE] {0}: the candidate's template gives no actor; nobody can be hired here", storageKey());
    if (g) Destroy(g);
    co_return;
  }
  _candidate = candidate;
  // Every candidate comes out of the template under the same name: it keeps nothing until it is hired.
  _candidateStores.clear();
  // Only stores that were permanent are switched off and remembered, so Join turns exactly those
  // back on and leaves the others as the template had them.
  for (StorableBehaviour* s : g->GetComponentsInChildren<StorableBehaviour>(true))
    if (s->isPermanent) {
      s->isPermanent = false;
      _candidateStores.emplace_back(s);
    }
  if (spawnPoint) g->transform()->setPosition(spawnPoint->position());
  if (buildingAnimator) buildingAnimator->SetTrigger("DoAction");
  Vec3 wait = waitPoint ? waitPoint->position() : g->transform()->position();
  RoutineHandle walk = candidate->Walk(wait, "Walk", "HireMe", true);
  co_await walk;
  if (!_candidate) co_return;

  auto* employee = dynamic_cast<Employee*>(_candidate.get());
  GameObject* sign = employee ? employee->hireMeSign.get() : nullptr;
  if (sign) {
    sign->SetActive(true);
    // The sign starts at scale 0 so that the tween makes it grow into view; after the hire it
    // shrinks the same way before it is hidden.
    sign->transform()->setLocalScale(Vec3{0, 0, 0});
    Tweens::Scale(sign->transform(), 1.0f, kSignScaleTime);
  }
  available = true;
  // Sets the value it has just read, for the sake of the price text: after loading, the label has
  // to show what is still owed, which may be less than the full price.
  setRequiredMoney(requiredMoney());
  Show(intractionArea, true);
  def = currentDefinion();
  if (def && def->price == -1) {
    Show(rewardIcon, true);
    Show(moneyIcon, false);
    if (GameServices::ads().isRewardedReady())
      rewardAvailable = true;
    else
      StartCoroutine(RewardWaitCR());
  } else {
    Show(moneyIcon, true);
    Show(rewardIcon, false);
  }
  // Released by CompleteHire, whichever way the candidate was paid for.
  co_await WaitUntil([this] { return hire; });

  // The sign is a plain pointer held across the wait; it belongs to the candidate, so it is used
  // only while _candidate still exists.
  if (sign && _candidate) {
    Ref<GameObject> signRef = sign;
    Tweens::Scale(sign->transform(), 0.0f, kSignScaleTime).OnComplete([signRef] {
      if (signRef) signRef->SetActive(false);
    });
  }
  Show(intractionArea, false);
  if (_candidate) Join(_candidate.get(), true);
  _candidate = nullptr;
  int index = currentDefIndex();
  if (index < lastIndex()) {
    // The index moves before the price is set, because the default and the allowed range of the
    // owed money are worked out from the current definition.
    setCurrentDefIndex(index + 1);
    setRequiredMoney(definitions[index + 1].price);
    StartCoroutine(CandidateCR());
  } else {
    Destroy(gameObject());
  }
}

// --- paying ---------------------------------------------------------------------------------------------

bool HireEmployeeZone::MoneyOfferNow(MoneyOffer& out) {
  int due = requiredMoney();
  if (!available || due <= 0 || due > CurrentGame::money()) return false;
  out.where = transform();
  out.priority = kAffordable;
  return true;
}

void HireEmployeeZone::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player") || !available) return;
  const HireEmployeeDefinition* def = currentDefinion();
  // Stops an earlier payment routine first, so that two of them never drain the balance at once.
  StopCoroutine(interactCoroutine);
  interactCoroutine = StartCoroutine(def && def->price == -1 ? RewardHireCR() : MoneyCR());
}

void HireEmployeeZone::OnTriggerExit(Collider& other) {
  if (!other.CompareTag("Player")) return;
  const HireEmployeeDefinition* def = currentDefinion();
  if (def && def->price == -1 && progressImage) Tweens::FillAmount(progressImage.get(), 0, 0.2f).SetEase(Ease::Linear);
  StopCoroutine(interactCoroutine);
}

// Common end of both ways to pay. The 0 owed is saved before hire is raised: if the game closes
// before CandidateCR moves the index on, the candidate comes out again at no cost.
void HireEmployeeZone::CompleteHire() {
  Log::Debug("[HIRE] {0}: candidate {1} hired", storageKey(), currentDefIndex());
  setRequiredMoney(0);
  available = false;
  hire = true;
}

void HireEmployeeZone::Hire(bool withRewardAd) {
  if (!withRewardAd) {
    CompleteHire();
    return;
  }
  // The zone may be destroyed while the video plays, so the callback holds a Ref and checks it. A
  // video not watched to the end leaves the candidate waiting.
  Ref<HireEmployeeZone> self = this;
  GameServices::ads().showRewarded([self](bool watched) {
    if (self && watched) self->CompleteHire();
  });
}

// The link makes a flush of the owed money write the balance as well, so a saved game never has
// one without the other. The label is set here directly because setRequiredMoney would set the
// stored value instead of holding it.
void HireEmployeeZone::HoldPayment(int balance, int owed) {
  Stored::Link(_money, CurrentGame::storedMoney());
  _money.hold(owed);
  if (priceText) priceText->SetText(std::to_string(owed));
  CurrentGame::holdMoney(balance);
}

// Takes growing ticks until the price is met. For a price of 10 and enough money the ticks are 1,
// 2 and 4, leaving 3; the next tick would be 8, so the 3 left are paid at once and the hire
// completes on the fourth tick.
Routine HireEmployeeZone::MoneyCR() {
  // The payment is a flow from the balance into what the candidate costs: both ends are held and written
  // together about once a game second, when the player leaves and when the candidate is hired (the hire writes
  // its 0 and, with it, the balance).
  struct FlowEnd {
    Ref<HireEmployeeZone> zone;
    // Runs however the routine ends, also when it is stopped halfway and its frame is destroyed,
    // so the amounts still held get written.
    ~FlowEnd() {
      if (HireEmployeeZone* z = zone.get()) z->_money.flush();
    }
  } flowEnd{this};
  FlowPace pace;
  pace.Start();
  int tick = 1;
  while (true) {
    co_await WaitForSeconds(kTick);
    if (_money.pending() && pace.Due()) {
      _money.flush();
      pace.Wrote();
    }
    int money = CurrentGame::money();
    int owed = requiredMoney();
    // Less is owed than the tick would take, so only the rest is charged. A candidate who owes 0
    // is hired here on the first tick.
    if (owed < tick) {
      if (money >= tick || money >= owed) {
        HoldPayment(money - owed, 0);
        Hire(false);
        co_return;
      }
    } else if (money >= tick) {
      HoldPayment(money - tick, owed - tick);
      if (owed - tick <= 0) {
        Hire(false);
        co_return;
      }
      // Doubling stops short of overflow: no price is that large.
      tick = tick > (1 << 29) ? tick : tick * 2;
      continue;
    }
    // Shortfall: the whole balance goes in and the ticks start again from 1.
    tick = 1;
    // Reached when the balance covers neither the tick nor the rest. With 5 in hand and 10 owed,
    // ticks 1 and 2 leave 2 and 7; the tick of 4 fails, the last 2 go in and 5 stay owed.
    ShakeConstructionSite(true, 1.5f, 0.1f);
    if (money > 0) HoldPayment(0, owed - money);
  }
}

// The ring fills in one second of standing still and empties at the same rate while the stick
// moves. Once full, the routine ends, so another try needs the player to leave the zone and enter
// again.
Routine HireEmployeeZone::RewardHireCR() {
  while (true) {
    if (rewardAvailable && progressImage) {
      Vec2 stick = Input::joystick();
      float step = stick.x * stick.x + stick.y * stick.y < kStillJoystick ? Time::deltaTime() : -Time::deltaTime();
      progressImage->fillAmount = std::clamp(progressImage->fillAmount + step, 0.0f, 1.0f);
      if (progressImage->fillAmount >= 1) {
        Hire(true);
        Transform* t = transform();
        Tweens::Scale(t, 1.2f, 0.5f).SetEase(Ease::OutBack).OnComplete([t] { Tweens::Scale(t, 1.0f, 0.2f); });
        Tweens::FillAmount(progressImage.get(), 0, 0.2f).SetEase(Ease::Linear);
        co_return;
      }
    }
    co_await NextFrame();
  }
}

// Dims the zone and asks once a second until a video is ready; RewardHireCR keeps running
// meanwhile but does not fill the ring.
Routine HireEmployeeZone::RewardWaitCR() {
  rewardAvailable = false;
  if (canvasGroup) canvasGroup->alpha = 0.5f;
  while (!GameServices::ads().isRewardedReady()) co_await WaitForSeconds(1.0f);
  rewardAvailable = true;
  if (canvasGroup) canvasGroup->alpha = 1;
}

void HireEmployeeZone::ShakeConstructionSite(bool shakeColor, float lifetime, float freq) {
  // MoneyCR asks for a shake on every tick it falls short, ten times a second; while one is
  // running the others are dropped.
  if (shakeRoutine.isRunning()) return;
  shakeRoutine = StartCoroutine(ShakeCR(shakeColor, lifetime, freq));
}

Routine HireEmployeeZone::ShakeCR(bool shakeColor, float lifetime, float freq) {
  if (shakeColor) {
    for (Graphic* g : {static_cast<Graphic*>(_frame.get()), static_cast<Graphic*>(priceText.get())}) {
      if (!g) continue;
      Tweens::Color(g, Color{1, 0.3f, 0.3f, 1}, freq);
      Tweens::Color(g, Color{1, 1, 1, 1}, freq).SetDelay(3 * freq);
    }
  }
  Haptics::Failure();
  GameSounds::Play("failure");
  auto pulse = [freq](Transform* t, float big, float small) {
    if (!t) return;
    // Four scalings in a row, big, small, big, small, each starting when the one before ends: at
    // freq 0.1 they start at 0, 0.1, 0.2 and 0.3 s. The last one leaves the element at its small
    // scale, which is why _bg passes 0.5 and the others 1.
    for (int i = 0; i < 4; ++i) Tweens::Scale(t, i % 2 == 0 ? big : small, freq).SetDelay(static_cast<float>(i) * freq);
  };
  pulse(_bg ? _bg->transform() : nullptr, 0.6f, 0.5f);
  pulse(_icon ? _icon->transform() : nullptr, 1.05f, 1.0f);
  pulse(priceText ? priceText->transform() : nullptr, 1.05f, 1.0f);
  // Waits out the lifetime, which is longer than the animation (1.5 s against about 0.4 s from
  // MoneyCR) and so spaces out repeated shakes, sounds and vibrations.
  co_await WaitForSeconds(lifetime);
  shakeRoutine = RoutineHandle{};
}
