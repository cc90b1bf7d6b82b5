/*
 * Runs two independent loops that meet in one stored oil volume. The arm loop starts and stops the
 * hand's animation; its Grab event adds a barrel's oil, and its Release event shrinks the barrel
 * away. The roll loop spends that oil on rolls for the current pallet. The stored roll count
 * includes a roll from the moment its oil is spent, before it reaches the pallet, and the pallet's
 * callbacks lower the count when rolls leave. NewPallette must have run before a roll can be made
 * or restored, because it sets the pallet both depend on.
 */
#include "factories/RoboticArmPlastic.h"

#include <algorithm>

#include "factories/ArmSwing.h"
#include "platform/log/Log.h"
#include "platform/tween/Tweens.h"

using Velmor::Engines::Dravik::Base::ProductItem;
using Velmor::Engines::Dravik::Main::ProductContainer;

// --- stored values -----------------------------------------------------------------------------------

const StoredKey RoboticArmPlastic::kVolumeKey{"RoboticArmPlastic", "parent object", "OilTank_", "_CurrentVolume"};
const StoredKey RoboticArmPlastic::kRollsKey{"RoboticArmPlastic", "parent object", "", "_plasticRolls"};

// Both stored values hang on this name, so renaming the parent object makes the arm look under
// other keys. With a parent called "Plant" they are "OilTank_Plant_CurrentVolume" and
// "Plant_plasticRolls". Without a parent the object's own name is used.
std::string RoboticArmPlastic::KeyBase() {
  GameObject* parent = gameObject()->parent();
  return parent ? parent->name : gameObject()->name;
}

int RoboticArmPlastic::_currentVolume() { return _volume.get(); }
// Write the volume through here rather than to _volume directly, so the fill animation and the
// sign change along with it.
void RoboticArmPlastic::set_currentVolume(int v) {
  _volume.set(v);
  UpdateOilWeight();
}

int RoboticArmPlastic::_rollCount() { return _rolls.get(); }
// The floor at 0 covers callbacks that take off more rolls than are counted.
void RoboticArmPlastic::set_rollCount(int v) { _rolls.set(std::max(0, v)); }

// --- start -------------------------------------------------------------------------------------------

void RoboticArmPlastic::Start() {
  UpdateOilWeight();
  // The current pallet comes back with the rolls made for it.
  NewPallette(false);
  // Read once before the loop. Restoring only generates items for rolls already counted, so
  // neither the count nor the oil is changed here.
  int rolls = _rollCount();
  for (int i = 0; i < rolls && plasticRollDefinition; ++i)
    if (ProductContainer* c = palletteContainer.get()) c->Pull(plasticRollDefinition->Generate(c->transform()), gameObject());
  // Started last, so the roll loop finds the restored pallet and count in place.
  StartCoroutine(ArmProductionRoutine());
  StartCoroutine(PlasticProductionRoutine());
}

// Reads the volume back from storage, so the display shows what was kept. The layer weight is the
// filled share: 50 of 200 units gives 0.25. A capacity of 0 gives weight 0 instead of a division
// by zero.
void RoboticArmPlastic::UpdateOilWeight() {
  int volume = _currentVolume();
  if (Animator* a = oilTankFillAnimator.get())
    a->SetLayerWeight(1, maxVolume > 0 ? static_cast<float>(volume) / static_cast<float>(maxVolume) : 0.0f);
  if (auto* sign = _productCapacityCanvas.get()) sign->SetText(volume, maxVolume);
}

// --- the hand ----------------------------------------------------------------------------------------

Routine RoboticArmPlastic::ArmProductionRoutine() {
  for (;;) {
    co_await WaitForSeconds(1);
    InholeProductContainer* hole = inholeProductContainer.get();
    // Judged afresh each second, so the arm reacts up to a second late to a new barrel or to space
    // in the tank. The state of the hand is passed on separately, since a barrel may still be held
    // when there is no more work.
    bool work = hole && hole->productCount() > 0 && _currentVolume() < maxVolume;
    ArmSwing::SteerCycle(work, !_barrelItemOnHand, handAnimPlaying, roboticArmAnimator.get());
  }
}

void RoboticArmPlastic::Grab() {
  Log::Debug("GRAP CALLED");
  InholeProductContainer* hole = inholeProductContainer.get();
  // The event fires some time after the loop's check, so the tank is tested again. Returning here
  // leaves the barrel in its container and the oil unchanged.
  if (!hole || _currentVolume() >= maxVolume) return;
  ProductItem* barrel = hole->TakeSettledInto(roboticHand.get(), handPlacement.get(), gameObject());
  // With no barrel handed over, no oil is added: the volume rises only for a barrel actually
  // taken.
  if (!barrel) return;
  // The barrel leaves the stored container and its units reach the tank in the same frame.
  set_currentVolume(_currentVolume() + oilPerPump);
  _barrelItemOnHand = barrel;
}

void RoboticArmPlastic::Release() {
  Ref<ProductItem> barrel = _barrelItemOnHand;
  // The hand is emptied before the barrel has finished shrinking, so the arm loop can count it as
  // free at once. The routine keeps its own reference to the barrel.
  _barrelItemOnHand = nullptr;
  StartCoroutine(BarrelToTankRoutine(barrel));
}

Routine RoboticArmPlastic::BarrelToTankRoutine(Ref<ProductItem> barrel) {
  if (!barrel) co_return;
  // Ends any movement still running on the barrel, so that it doesn't compete with the shrinking.
  Tweens::Kill(barrel->transform());
  Tweens::Scale(barrel->transform(), Vec3::zero(), 0.4f).SetEase(Ease::InBack);
  // Same length as the scale tween, so the barrel is destroyed once it has shrunk to nothing. The
  // reference is tested again because the barrel may have gone during the wait.
  co_await WaitForSeconds(0.4f);
  if (barrel) Destroy(barrel->gameObject());
}

// --- rolls -------------------------------------------------------------------------------------------

Routine RoboticArmPlastic::PlasticProductionRoutine() {
  co_await WaitForSeconds(kFirstRollWait);
  for (;;) {
    // 1. 20 units and a place on the pallet: the units go and the roll counts in the same frame.
    int capacity = pallette ? pallette->barrelCapacity : 0;
    // The count, not the number of rolls lying on the pallet, is compared with the capacity, so a
    // roll on the belt already holds its place. With 50 units and 4 rolls counted, one pass leaves
    // 30 and 5, the next 10 and 6; then both oil and room are lacking. Without a pallet the
    // capacity is 0 and nothing is made.
    if (_currentVolume() >= kOilPerRoll && palletteContainer && _rollCount() < capacity && plasticRollDefinition) {
      set_currentVolume(_currentVolume() - kOilPerRoll);
      set_rollCount(_rollCount() + 1);
      ++rollsMade;
      if (Animator* a = oilTankFillAnimator.get()) a->SetTrigger("WorkTrigger");

      // 2. The roll comes out of the machine on the belt, the door open.
      GameObject* machine = plasticMachine.get();
      Ref<ProductItem> roll = plasticRollDefinition->Generate(machine ? machine->transform() : nullptr);
      if (ProductItem* r = roll.get()) {
        // Start and end are local positions, so they are meant relative to the machine the roll is
        // generated under.
        if (Transform* from = plasticRollInitTransform.get()) r->transform()->setLocalPosition(from->localPosition());
        if (Transform* to = plasticRollBeltEndTransform.get())
          Tweens::LocalMove(r->transform(), to->localPosition(), kBeltSeconds);
      }
      GameObject* door = plasticMachineDoor.get();
      if (door && plasticMachineDoorOpenTransform)
        Tweens::LocalRotate(door->transform(), plasticMachineDoorOpenTransform->localRotation(), kDoorSeconds);
      // This wait and the one after the door shuts add up to the belt's 2 seconds. With the
      // 5-second pause, a pass that makes a roll takes 7 seconds.
      co_await WaitForSeconds(1);

      // 3. The door shuts, the machine idles, and the roll goes onto the current pallet.
      door = plasticMachineDoor.get();
      // The door is fetched again because the object may have gone during the wait.
      if (door && plasticMachineDoorClosedTransform)
        Tweens::LocalRotate(door->transform(), plasticMachineDoorClosedTransform->localRotation(), kDoorSeconds);
      if (Animator* a = oilTankFillAnimator.get()) a->SetTrigger("IdleTrigger");
      co_await WaitForSeconds(1);
      if (ProductItem* r = roll.get()) {
        // The belt movement is ended before the container takes over placing the roll.
        Tweens::Kill(r->transform());
        // The container is read only now: if the pallet was swapped while the roll was on the
        // belt, the roll goes onto the new one.
        if (ProductContainer* c = palletteContainer.get()) c->Pull(r, gameObject());
        else Destroy(r->gameObject());  // counted: it comes back with the pallet at the next start
      }
    }
    // Also reached when no roll could be made, so a lack of oil or room is looked at again after 5
    // seconds.
    co_await WaitForSeconds(kRollPause);
  }
}

// --- pallets -----------------------------------------------------------------------------------------

void RoboticArmPlastic::NewPallette(bool grow) {
  // The early returns below leave pallette and palletteContainer as they were; both are replaced
  // together, only once a suitable pallet exists.
  ProductContainer* stack = palletteGenTransform ? palletteGenTransform->GetComponent<ProductContainer>() : nullptr;
  if (!stack) {
    Log::Warning("[PLASTIC] {0}: no pallet stack (a ProductContainer on palletteGenTransform)", gameObject()->path());
    return;
  }
  Pallette* made = Pallette::AddEmptyTo(stack, pallettePrefab, gameObject());
  auto* p = dynamic_cast<PlasticPallette*>(made);
  if (!p) {
    if (made) Log::Warning("[PLASTIC] {0}: the pallet template has no PlasticPallette", gameObject()->path());
    return;
  }
  p->barrelCapacity = kRollsPerPallette;
  // Gives the pallet its way back to this arm.
  p->roboticArmPlastic = this;
  pallette = p;
  palletteContainer = p->BarrelContainer;
  if (!grow) return;
  // The stack's layout places the pallet (and stops its transform's tweens when the old one leaves), so the
  // growth runs on a plain value.
  Ref<Transform> t = p->transform();
  // Set before the tween starts, so the pallet isn't seen at full size first. The tween holds a
  // Ref and tests it at each step, since the pallet may be lifted away or destroyed while growing.
  t->setLocalScale(Vec3::zero());
  Tweens::Float(0, 1, kGrowSeconds, [t](float s) {
    if (t) t->setLocalScale(Vec3{s, s, s});
  }).SetEase(Ease::OutBack);
}

void RoboticArmPlastic::PalletteGrabbedCallback(int barrelOnPallette) {
  // Only the rolls that left are subtracted. With 4 counted, 3 on the pallet and 1 on the belt, 1
  // remains, and it lands on the new pallet.
  set_rollCount(_rollCount() - barrelOnPallette);
  NewPallette(true);
}

void RoboticArmPlastic::BarrelTakenOff() { set_rollCount(_rollCount() - 1); }

// pallette and palletteContainer are not registered, because NewPallette sets them at run time.
REGISTER_TYPE(RoboticArmPlastic) {
  t.Field("inholeProductContainer", &RoboticArmPlastic::inholeProductContainer);
  t.Field("roboticHand", &RoboticArmPlastic::roboticHand);
  t.Field("handPlacement", &RoboticArmPlastic::handPlacement);
  t.Field("oilPerPump", &RoboticArmPlastic::oilPerPump);
  t.Field("handAnimPlaying", &RoboticArmPlastic::handAnimPlaying);
  t.Field("roboticArmAnimator", &RoboticArmPlastic::roboticArmAnimator);
  t.Field("plasticRollDefinition", &RoboticArmPlastic::plasticRollDefinition);
  t.Field("plasticMachine", &RoboticArmPlastic::plasticMachine);
  t.Field("plasticRollInitTransform", &RoboticArmPlastic::plasticRollInitTransform);
  t.Field("plasticRollBeltEndTransform", &RoboticArmPlastic::plasticRollBeltEndTransform);
  t.Field("plasticMachineDoor", &RoboticArmPlastic::plasticMachineDoor);
  t.Field("plasticMachineDoorOpenTransform", &RoboticArmPlastic::plasticMachineDoorOpenTransform);
  t.Field("plasticMachineDoorClosedTransform", &RoboticArmPlastic::plasticMachineDoorClosedTransform);
  t.Field("pallettePrefab", &RoboticArmPlastic::pallettePrefab);
  t.Field("palletteGenTransform", &RoboticArmPlastic::palletteGenTransform);
  t.Field("oilTankFillAnimator", &RoboticArmPlastic::oilTankFillAnimator);
  t.Field("_productCapacityCanvas", &RoboticArmPlastic::_productCapacityCanvas);
  t.Field("maxVolume", &RoboticArmPlastic::maxVolume);
  t.Method("Grab", &RoboticArmPlastic::Grab);
  t.Method("Release", &RoboticArmPlastic::Release);
}
