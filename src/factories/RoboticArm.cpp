/*
 * Feeds empty barrels to the output machines and carries each through filling to a pallet.
 * Machines queue their lane numbers with RequestBarrel; ProductionRoutine checks about every
 * second whether a request, enough oil and a barrel in the hole are present and steers the arm's
 * cycle with the answer. Grab puts a barrel in the hand, and Release hands it to its own
 * ProductionLineRoutine, so several barrels can be on the line at once. The request is taken off
 * the queue there, not in Grab, and the oil is reserved there and used at the pump.
 */
#include "factories/RoboticArm.h"

#include <algorithm>

#include "core/UnlockRequests.h"
#include "factories/ArmSwing.h"
#include "factories/Forklift.h"
#include "factories/OutputMachine.h"
#include "oil/OilTank.h"
#include "platform/log/Log.h"
#include "platform/tween/Tweens.h"

using Velmor::Engines::Dravik::Base::ProductItem;
using Velmor::Engines::Dravik::Main::ProductContainer;

void RoboticArm::Awake() {
  Scene* s = gameObject()->scene();
  if (!inholeProductContainer && s) inholeProductContainer = s->FindObjectOfType<InholeProductContainer>(true);
  if (_introduced.get() == 0) IntroduceArea();
  StartCoroutine(ProductionRoutine());
}

OilTank* RoboticArm::Tank() {
  if (!tank)
    if (Scene* s = gameObject()->scene()) tank = s->FindObjectOfType<OilTank>(true);
  return tank.get();
}

void RoboticArm::IntroduceArea() {
  // A quick tour: each stop of the first chain is held only a moment.
  UnlockRequests::SetHold(kIntroHoldSeconds);
  if (OilTank* t = Tank()) UnlockRequests::Request(t->gameObject());
  if (InholeProductContainer* hole = inholeProductContainer.get()) UnlockRequests::Request(hole->gameObject());
  Scene* s = gameObject()->scene();
  if (Forklift* f = s ? s->FindObjectOfType<Forklift>(true) : nullptr) UnlockRequests::Request(f->gameObject());
  if (GameObject* point = s ? s->FindIncludingInactive("CraneAreaCamPoint") : nullptr)
    UnlockRequests::Request(point);
  _introduced.set(1);
}

const StoredKey RoboticArm::kIntroForm{"RoboticArm", "", kIntroKey, ""};

void RoboticArm::AddOutputMachine(OutputMachine* machine) {
  if (!machine) return;
  // Lane parts up to and including the machine's own are shown, since barrels pass the nearer
  // lanes: lane 2 shows parts 0, 1 and 2.
  for (int i = 0; i <= machine->LaneIndex() && i < static_cast<int>(mainLaneParts.size()); ++i)
    if (GameObject* part = mainLaneParts[static_cast<size_t>(i)].get()) part->SetActive(true);
  outputMachines.emplace_back(machine);
  std::stable_sort(outputMachines.begin(), outputMachines.end(), [](const Ref<OutputMachine>& a, const Ref<OutputMachine>& b) {
    int ia = a ? a->LaneIndex() : 0, ib = b ? b->LaneIndex() : 0;
    return ia < ib;
  });
}

// Only a test: nothing is reserved or dequeued here, so Grab asks again before it takes a barrel.
bool RoboticArm::ProductionAvailable() {
  OilTank* t = Tank();
  return !productionRequestIndexQueue.empty() && t && t->CanReserveVolume(kOilToStart);
}

void RoboticArm::RequestBarrel(int laneIndex) { productionRequestIndexQueue.push_back(laneIndex); }

void RoboticArm::RequestProduction() {
  for (auto& m : outputMachines)
    if (OutputMachine* machine = m.get(); machine && machine->canRequest) {
      RequestBarrel(machine->LaneIndex());
      return;
    }
}

Routine RoboticArm::ProductionRoutine() {
  for (;;) {
    co_await WaitForSeconds(1);
    InholeProductContainer* hole = inholeProductContainer.get();
    bool work = ProductionAvailable() && hole && hole->productCount() >= 1;
    if (work) Log::Debug("HOOP");
    ArmSwing::SteerCycle(work, !_barrelItemOnHand, handAnimPlaying, roboticArmAnimator.get());
  }
}

void RoboticArm::Grab() {
  InholeProductContainer* hole = inholeProductContainer.get();
  if (!hole || !ProductionAvailable()) return;
  if (ProductItem* barrel = hole->TakeSettledInto(roboticHand.get(), handPlacement.get(), gameObject()))
    _barrelItemOnHand = barrel;
}

void RoboticArm::Release() {
  Ref<ProductItem> barrel = _barrelItemOnHand;
  // Cleared before the routine starts, so the hand counts as free for the next cycle while this
  // barrel is still on the line. When nothing was grabbed, the routine gets null and ends at once.
  _barrelItemOnHand = nullptr;
  StartCoroutine(ProductionLineRoutine(barrel));
}

Routine RoboticArm::ProductionLineRoutine(Ref<ProductItem> barrel) {
  // 1. Off the hand to the head of the line.
  if (!barrel) co_return;
  Transform* t = barrel->transform();
  t->SetParent(nullptr, true);
  Tweens::Kill(t);
  if (Transform* start = startTransform.get()) {
    Tweens::Move(t, start->position(), 0.2f);
    Tweens::Rotate(t, start->rotation(), 0.2f);
  }
  co_await WaitForSeconds(0.2f);
  if (!barrel) co_return;

  // 2. The machine at the head of the queue (the first one when none matches); its oil is reserved now.
  Ref<OutputMachine> machine;
  // Lanes count from 0, so -1 matches no machine when the queue is empty.
  int head = productionRequestIndexQueue.empty() ? -1 : productionRequestIndexQueue.front();
  for (auto& m : outputMachines)
    if (m && m->LaneIndex() == head) {
      machine = m;
      productionRequestIndexQueue.pop_front();
      break;
    }
  if (!machine)
    for (auto& m : outputMachines)
      if (m) {
        machine = m;
        break;
      }
  if (!machine || !machine->HasBarrelWay()) {
    // No machine to take it: the barrel would stand at the head of the line for ever.
    Log::Warning("[FACTORIES] {0}: no output machine for a released barrel", gameObject()->path());
    Destroy(barrel->gameObject());
    co_return;
  }
  // The line drives the machine only through its filling interface; `m` lives while `machine` does.
  IFillingMachine* m = machine.get();
  using Way = IFillingMachine::WayPoint;
  using Step = IFillingMachine::Step;
  Ref<OilTank> oil = Tank();
  if (oil) oil->ReserveVolume(oilPerPump);
  // Kept so that step 5 gives back and uses the amount reserved here, even if oilPerPump changes
  // on the way.
  int reserved = oilPerPump;
  // Lane 0 takes one unit of time and lane 2 three, as the farther machines have a longer way.
  float T = mainLaneConstantTimePerLane * static_cast<float>(m->LaneIndex() + 1);
  if (Transform* n0 = m->Way(Way::kLaneEntry)) Tweens::Move(barrel->transform(), n0->position(), T).SetEase(Ease::Linear);
  co_await WaitForSeconds(T);
  if (!barrel || !machine) co_return;

  // 3. The lever strikes.
  m->StrikeLever();
  co_await WaitForSeconds(0.15f);
  if (!barrel || !machine) co_return;

  // 4. The barrel jumps into the machine, shaking.
  if (Transform* n1 = m->Way(Way::kInside)) {
    Tweens::Kill(barrel->transform());
    Tweens::Jump(barrel->transform(), n1->position(), 1, 1, 0.5f);
    Tweens::ShakeRotation(barrel->transform(), 0.2f, 90, 10, 90, true);
  }
  co_await WaitForSeconds(0.5f);
  if (!barrel || !machine) co_return;

  // 5. Lever back, under the pump; the oil is taken now.
  m->LeverBack();
  if (Transform* n2 = m->Way(Way::kUnderPump))
    Tweens::Move(barrel->transform(), n2->position(), m->StepSeconds(Step::ToPump)).SetEase(Ease::Linear);
  m->Pump();
  if (oil) {
    // The promise is given back before the same amount is used, so that the oil is not held and
    // spent at once.
    oil->UnReserveVolume(reserved);
    oil->UseVolume(reserved);
  }
  float startWait = m->StepSeconds(Step::UntilOilDrops);
  Log::Debug("WAITTIME: {0}", startWait);
  co_await WaitForSeconds(startWait);
  if (!barrel || !machine) co_return;

  // 6. Oil pours.
  m->PourOil(true);
  co_await WaitForSeconds(m->StepSeconds(Step::OilDrop));
  if (!barrel || !machine) co_return;

  // 7. The empty barrel becomes a full one; the machine may ask for the next.
  m->PourOil(false);
  // Must come before the Destroy below: the full barrel takes its position and rotation from the
  // empty one.
  Ref<ProductItem> full = m->MakeFullBarrel(barrel->transform());
  Destroy(barrel->gameObject());
  // From here the next barrel can be requested while this one still rolls out; it is also called
  // when no full barrel was made, so the lane does not stall.
  m->ReadyForNextBarrel();
  if (!full) co_return;
  float toEnd = m->StepSeconds(Step::ToEnd);
  if (Transform* n3 = m->Way(Way::kLaneEnd)) Tweens::Move(full->transform(), n3->position(), toEnd).SetEase(Ease::Linear);
  co_await WaitForSeconds(toEnd);
  if (!full || !machine) co_return;

  // 8. Over the edge.
  if (Transform* n4 = m->Way(Way::kEdge)) {
    Tweens::Kill(full->transform());
    Tweens::Move(full->transform(), n4->position(), 0.2f);
    Tweens::LocalRotate(full->transform(), n4->localRotation(), 0.2f);
  }
  co_await WaitForSeconds(0.2f);
  if (!full || !machine) co_return;

  // 9. Onto the pallet.
  if (Transform* n5 = m->Way(Way::kOnPallette)) {
    Tweens::Kill(full->transform());
    Tweens::Move(full->transform(), n5->position(), 1).SetEase(Ease::InCubic);
    Tweens::Rotate(full->transform(), n5->rotation(), 1).SetEase(Ease::InCubic);
  }
  co_await WaitForSeconds(1);
  if (!full || !machine) co_return;

  // 10. A full top pallet gets a new empty one after it.
  m->MakeRoomOnPallettes(palletteDefinition);
  co_await WaitForSeconds(0.1f);
  if (!full || !machine) co_return;

  // 11. Counted and placed.
  m->PlaceFullBarrel(full.get());
}

// tank and inholeProductContainer can stay unset in the level, as Tank() and Awake then look for
// them in the scene.
REGISTER_TYPE(RoboticArm) {
  t.Field("inholeProductContainer", &RoboticArm::inholeProductContainer);
  t.Field("roboticHand", &RoboticArm::roboticHand);
  t.Field("handPlacement", &RoboticArm::handPlacement);
  t.Field("oilPerPump", &RoboticArm::oilPerPump);
  t.Field("handAnimPlaying", &RoboticArm::handAnimPlaying);
  t.Field("roboticArmAnimator", &RoboticArm::roboticArmAnimator);
  t.Field("startTransform", &RoboticArm::startTransform);
  t.Field("tank", &RoboticArm::tank);
  t.Field("palletteDefinition", &RoboticArm::palletteDefinition);
  t.Field("mainLaneParts", &RoboticArm::mainLaneParts);
  t.Field("mainLaneConstantTimePerLane", &RoboticArm::mainLaneConstantTimePerLane);
  t.Method("Grab", &RoboticArm::Grab);
  t.Method("Release", &RoboticArm::Release);
}
