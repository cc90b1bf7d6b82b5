/*
 * Runs one filling lane from the machine's side: it asks the arm for barrels, answers the calls of
 * the arm's production routine and keeps the pallet stack and its stored count. Start registers
 * with the arm, rebuilds the pallets from the stored count and only then starts the request loop.
 * A request clears canRequest, and ReadyForNextBarrel sets it again once the barrel is filled. The
 * count rises in PlaceFullBarrel and falls when the forks take a pallet or a single barrel.
 */
#include "factories/OutputMachine.h"

#include <algorithm>

#include "core/GameSounds.h"
#include "factories/RoboticArm.h"
#include "platform/log/Log.h"
#include "platform/services/Haptics.h"
#include "platform/tween/Tweens.h"

using Velmor::Engines::Dravik::Base::ProductItem;
using Velmor::Engines::Dravik::Main::ProductContainer;
using Velmor::Engines::Dravik::Main::ProductDefinition;

const StoredKey OutputMachine::kBarrelCountKey{"OutputMachine", "object", "", "_barrelCount"};
const StoredKey OutputMachine::kPipeLevelKey{"OutputMachine", "object", "", "_pipeLevel"};

int OutputMachine::_barrelCount() { return _barrels.get(); }
void OutputMachine::set_barrelCount(int v) { _barrels.set(v); }
int OutputMachine::_oilPipeLevel() { return _pipeLevel.get(); }
void OutputMachine::set_oilPipeLevel(int v) { _pipeLevel.set(v); }

// A level past the end of the list uses the last entry: level 2 on a two-entry list reads index 1.
// An empty list gives 0, so the step takes no time.
float OutputMachine::Timing(const std::vector<float>& list, int L) const {
  if (list.empty()) return 0;
  return list[static_cast<size_t>(std::clamp(L, 0, static_cast<int>(list.size()) - 1))];
}

// The index is the pipe level. Each oilDropStartTimes entry is a little shorter than the ride to
// the pump, so oil starts just before the barrel's move ends: after 5.5 of 6 seconds at level 0.
// From the pump stroke to a filled barrel takes 5.5 + 1.5 = 7 seconds at level 0 and 0.4 + 0.3 =
// 0.7 at level 2.
void OutputMachine::Awake() {
  laneStartToPumpTimes = {6, 4, 0.5f};
  oilDropStartTimes = {5.5f, 3.5f, 0.4f};
  oilDropEndTimes = {1.5f, 1, 0.3f};
  pumpToEndTimes = {3, 2, 1};
}

void OutputMachine::Start() {
  if (Scene* s = gameObject()->scene()) roboticArm = s->FindObjectOfType<RoboticArm>();
  if (RoboticArm* arm = roboticArm.get()) arm->AddOutputMachine(this);
  else Log::Warning("[FACTORIES] {0}: no robotic arm in the scene to serve this machine", gameObject()->path());
  LoadUpgrades();

  // Stored barrels come back on pallets of six; no stored barrels still leave one empty pallet.
  Pallette* current = AddEmptyPallette(palletteDefinition);
  int n = _barrelCount();
  // With 14 stored barrels new pallets start at i = 6 and i = 12, giving 6, 6 and 2. The barrels
  // go straight into the container, because PlaceFullBarrel would add each of them to the stored
  // count again.
  for (int i = 0; i < n && current && fullBarrelDefinition; ++i) {
    if (i > 0 && i % kBarrelsPerRebuiltPallette == 0) current = AddEmptyPallette(palletteDefinition);
    ProductContainer* barrels = current ? current->BarrelContainer.get() : nullptr;
    if (!barrels) break;
    barrels->Pull(fullBarrelDefinition->Generate(barrels->transform()), gameObject());
  }
  StartCoroutine(RequestQueueCheckRoutine());
}

Pallette* OutputMachine::LastPallette() { return Pallette::LastIn(palletteContainer.get()); }

Pallette* OutputMachine::AddEmptyPallette(ProductDefinition* definition) {
  return Pallette::AddEmptyTo(palletteContainer.get(), definition, gameObject());
}

Transform* OutputMachine::Way(WayPoint point) const {
  size_t i = static_cast<size_t>(point);
  return i < machineNodes.size() ? machineNodes[i].get() : nullptr;
}

float OutputMachine::StepSeconds(Step step) {
  int L = _oilPipeLevel();
  switch (step) {
    case Step::ToPump: return Timing(laneStartToPumpTimes, L);
    case Step::UntilOilDrops: return Timing(oilDropStartTimes, L);
    case Step::OilDrop: return Timing(oilDropEndTimes, L);
    case Step::ToEnd: return Timing(pumpToEndTimes, L);
  }
  return 0;
}

void OutputMachine::StrikeLever() {
  GameObject* lever = machineHandle.get();
  if (lever && machineHandleHitTransform)
    Tweens::LocalRotate(lever->transform(), machineHandleHitTransform->localRotation(), 0.25f);
}

void OutputMachine::LeverBack() {
  GameObject* lever = machineHandle.get();
  if (lever && machineHandleIdleTransform)
    Tweens::LocalRotate(lever->transform(), machineHandleIdleTransform->localRotation(), 0.3f);
}

void OutputMachine::Pump() {
  if (Animator* pump = pumpAnimator.get()) pump->SetTrigger("PumpTrigger");
}

void OutputMachine::PourOil(bool pouring) {
  ParticleSystem* fx = oilDropFx.get();
  if (!fx) return;
  if (pouring) fx->Play();
  else fx->Stop();
}

ProductItem* OutputMachine::MakeFullBarrel(Transform* at) {
  if (!fullBarrelDefinition || !at) return nullptr;
  ProductItem* full = fullBarrelDefinition->Generate(at);
  if (full) {
    // Detached at once, since the arm's routine destroys the empty barrel right after this call
    // and a child would go with it.
    full->transform()->SetParent(nullptr, true);
    full->transform()->setPosition(at->position());
    full->transform()->setRotation(at->rotation());
  }
  return full;
}

void OutputMachine::MakeRoomOnPallettes(ProductDefinition* pallette) {
  Pallette* last = LastPallette();
  if (!last || last->barrelCount() >= last->barrelCapacity) {
    Log::Debug("IF ({0}, {1})", pallette ? pallette->name : std::string("None"),
               palletteContainer ? palletteContainer->gameObject()->name : std::string("None"));
    AddEmptyPallette(pallette);
  }
}

void OutputMachine::PlaceFullBarrel(ProductItem* full) {
  if (!full) return;
  set_barrelCount(_barrelCount() + 1);
  Pallette* last = LastPallette();
  ProductContainer* barrels = last ? last->BarrelContainer.get() : nullptr;
  if (!barrels) {
    Destroy(full->gameObject());
    return;
  }
  barrels->Pull(full, gameObject());
  last->ReserveBarrelSpace(1);
}

void OutputMachine::PalletteGrabbedCallback(int barrelOnPallette) {
  set_barrelCount(_barrelCount() - barrelOnPallette);
  ProductContainer* stack = palletteContainer.get();
  // The owner is told before the pallet leaves, so a count of 1 means the last one is going and an
  // empty one must take its place.
  if (stack && stack->productCount() == 1) AddEmptyPallette(palletteDefinition);
}

void OutputMachine::BarrelTakenOff() { set_barrelCount(_barrelCount() - 1); }

void OutputMachine::Upgrade() {
  if (_oilPipeLevel() > 1) return;
  set_oilPipeLevel(_oilPipeLevel() + 1);
  if (ParticleSystem* fx = confettiFx.get()) fx->Play();
  Haptics::Success();
  GameSounds::Play("upgrade");
  LoadUpgrades();
}

void OutputMachine::LoadUpgrades() {
  int level = _oilPipeLevel();
  for (size_t i = 0; i < oilPipes.size(); ++i) {
    GameObject* pipe = oilPipes[i].get();
    if (!pipe) continue;
    bool current = static_cast<int>(i) == level;
    pipe->SetActive(current);
    // Pump() triggers this animator, so it has to follow the pipe that is shown; the search
    // includes inactive children.
    if (current) pumpAnimator = pipe->GetComponentInChildren<Animator>(true);
  }
}

Routine OutputMachine::RequestQueueCheckRoutine() {
  for (;;) {
    co_await WaitForSeconds(0.3f);
    RoboticArm* arm = roboticArm.get();
    // With a capacity of 30 the machine still asks at 28 barrels and stops at 29. The next request
    // may go out while the previous full barrel is still rolling uncounted, so from 28 two more
    // can arrive and make 30.
    if (!arm || !canRequest || _barrelCount() >= outputBarrelCapacity - 1) continue;
    arm->RequestBarrel(index);
    Log::Debug("REQUEST: {0}", index);
    canRequest = false;
  }
}

REGISTER_TYPE(OutputMachine) {
  t.Field("index", &OutputMachine::index);
  t.Field("machineNodes", &OutputMachine::machineNodes);
  t.Field("machineHandle", &OutputMachine::machineHandle);
  t.Field("machineHandleHitTransform", &OutputMachine::machineHandleHitTransform);
  t.Field("machineHandleIdleTransform", &OutputMachine::machineHandleIdleTransform);
  t.Field("oilDropFx", &OutputMachine::oilDropFx);
  t.Field("canRequest", &OutputMachine::canRequest);
  t.Field("palletteContainer", &OutputMachine::palletteContainer);
  t.Field("palletteDefinition", &OutputMachine::palletteDefinition);
  t.Field("fullBarrelDefinition", &OutputMachine::fullBarrelDefinition);
  t.Field("oilPipes", &OutputMachine::oilPipes);
  t.Field("confettiFx", &OutputMachine::confettiFx);
  t.Field("outputBarrelCapacity", &OutputMachine::outputBarrelCapacity);
}
