/*
 * Turns delivered barrels into oil and oil into tires that are stacked on pallets. GiveBarrel
 * fills the stored tank, ProductionRoutine spends one barrel's worth of oil per tire, and
 * PlaceTire puts the tire on the last pallet of the stack. The stored tire count rises when the
 * oil is spent and falls when a pallet or a single tire is taken, so it includes tires still
 * travelling. The stored level selects the model, tank size, animators and pace; LoadUpgrades must
 * run after each change of level to apply it.
 */
#include "factories/TireFactory.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/tween/Tweens.h"

using Velmor::Engines::Dravik::Base::ProductItem;
using Velmor::Engines::Dravik::Main::ProductContainer;

// --- stored values -----------------------------------------------------------------------------------

const StoredKey TireFactory::kVolumeKey{"TireFactory", "building key_object", "", "OilTankCurrentVolume"};
const StoredKey TireFactory::kLevelKey{"TireFactory", "building key_object", "", "OilTankLevel"};
const StoredKey TireFactory::kTireCountKey{"TireFactory", "building key_object", "", "_barrelCount"};

// The largest size over all levels, whatever the current level: 2000 with the sizes set in Awake,
// or 0 while the list is still empty.
int TireFactory::LargestTank() const {
  return oilMaxVolumes.empty() ? 0 : *std::max_element(oilMaxVolumes.begin(), oilMaxVolumes.end());
}

int TireFactory::_currentVolume() { return _volume.get(); }
// Oil changes go through here so that the fill animation and the sign follow each one.
void TireFactory::set_currentVolume(int v) {
  _volume.set(v);
  UpdateOilWeight();
}

int TireFactory::_level() { return _levelValue.get(); }
void TireFactory::set_level(int v) { _levelValue.set(v); }

int TireFactory::MaxTires() {
  ProductContainer* stack = palletteContainer.get();
  // Counts at least one place, even without a stack or with a capacity of 0, so the limit never
  // falls to zero. With six tires a pallet, a stack of 4 places gives 24.
  int places = stack ? std::max(1, stack->capacity()) : 1;
  return places * kTiresPerRebuiltPallette;
}

int TireFactory::_tireCount() { return _tires.get(); }
void TireFactory::set_tireCount(int v) { _tires.set(std::max(0, v)); }

// --- start -------------------------------------------------------------------------------------------

void TireFactory::Awake() {
  // Both lists are indexed by level and must be filled before Start, where LoadUpgrades and the
  // production loop read them.
  oilMaxVolumes = {500, 1000, 2000};
  productionIntervals = {10, 6, 3};
}

void TireFactory::Start() {
  StorableBehaviour::Start();
  // Stored tires come back on pallets of six; none still leave one empty pallet.
  Pallette* current = AddEmptyPallette();
  // The count is taken once and not written here, since these tires are already in it. If a pallet
  // can't be made, the loop ends early and the stored count still stands.
  int n = _tireCount();
  for (int i = 0; i < n && current && tireDefinition; ++i) {
    // The first pallet was made above, so i = 0 is left out. With 14 tires, new pallets come at i
    // = 6 and i = 12, giving 6, 6 and 2. With 12 there are two full pallets and no empty third.
    if (i > 0 && i % kTiresPerRebuiltPallette == 0) current = AddEmptyPallette();
    ProductContainer* tires = current ? current->BarrelContainer.get() : nullptr;
    if (!tires) break;
    tires->Pull(tireDefinition->Generate(tires->transform()), gameObject());
  }
  // Must come before production starts: it sets the tank size and the animators for the stored
  // level.
  LoadUpgrades();
  UpdateOilWeight();
  StartCoroutine(ProductionRoutine());
}

// --- the tank and its doors ----------------------------------------------------------------------------

void TireFactory::toggleInteraction(bool state) {
  // Each door moves on its own; one without its object or target node is simply left where it is.
  auto slide = [state](GameObject* door, Transform* open, Transform* closed) {
    Transform* to = state ? open : closed;
    if (door && to) Tweens::LocalMove(door->transform(), to->localPosition(), kDoorSeconds).SetEase(Ease::InSine);
  };
  slide(rightDoor.get(), rightDoorOpenTransform.get(), rightDoorClosedTransform.get());
  slide(leftDoor.get(), leftDoorOpenTransform.get(), leftDoorClosedTransform.get());
}

void TireFactory::Take(ProductItem* item, GameObject*) { GiveBarrel(item ? item->gameObject() : nullptr); }

void TireFactory::GiveBarrel(GameObject* greenBarrel) {
  // The oil counts at once, before the barrel has reached the hole, and also when no barrel object
  // is given. The rest of the method is only the barrel's visible way out.
  set_currentVolume(_currentVolume() + oilPerBarrel);
  if (!greenBarrel) return;
  Transform* t = greenBarrel->transform();
  Tweens::Kill(t);
  // Detached with its world position kept, so the barrel no longer depends on its former holder
  // while it moves.
  t->SetParent(nullptr, true);
  Ref<GameObject> barrel = greenBarrel;
  // Without a hole node the target is the barrel's own position: it stays in place and is
  // destroyed after the same time.
  Vec3 hole = holeBarrelTransform ? holeBarrelTransform->position() : t->position();
  Tweens::Move(t, hole, kSwallowSeconds).OnComplete([barrel] {
    if (barrel) Destroy(barrel.get());
  });
}

void TireFactory::UpdateOilWeight() {
  int volume = _currentVolume();
  // The weight is the filled share, 250 of 500 units giving 0.5, and 0 when there is no capacity.
  // The same oil shows a smaller share after an upgrade to a larger tank.
  if (Animator* a = _currentAnimator.get())
    a->SetLayerWeight(1, maxVolume > 0 ? static_cast<float>(volume) / static_cast<float>(maxVolume) : 0.0f);
  if (auto* sign = _productCapacityCanvas.get()) sign->SetText(volume, maxVolume);
}

// --- pallets -----------------------------------------------------------------------------------------

Pallette* TireFactory::LastPallette() { return Pallette::LastIn(palletteContainer.get()); }

Pallette* TireFactory::AddEmptyPallette() {
  return Pallette::AddEmptyTo(palletteContainer.get(), palletteDefinition, gameObject());
}

// Room means a free place on the last pallet or a place in the stack for another pallet. Without
// any pallet the answer is no, even if the stack is empty, so production depends on one being
// present.
bool TireFactory::HasRoomForTire() {
  ProductContainer* stack = palletteContainer.get();
  Pallette* last = LastPallette();
  if (!stack || !last) return false;
  return last->barrelCount() < last->barrelCapacity || stack->Available();
}

void TireFactory::PlaceTire(ProductItem* tire) {
  Pallette* last = LastPallette();
  // Checked again on arrival, because the last pallet may have been filled or taken while the tire
  // was travelling.
  if (!last || last->barrelCount() >= last->barrelCapacity) last = AddEmptyPallette();
  ProductContainer* tires = last ? last->BarrelContainer.get() : nullptr;
  if (!tire) return;
  if (!tires) {
    // Counted with its oil but nowhere to go: it comes back on a pallet at the next start.
    Destroy(tire->gameObject());
    return;
  }
  // Stops any travel still running before the pallet's container places the tire.
  Tweens::Kill(tire->transform());
  tires->Pull(tire, gameObject());
}

void TireFactory::PalletteGrabbedCallback(int barrelOnPallette) {
  // Only the tires that leave are subtracted; one still travelling stays counted. With 7 counted
  // and 6 on the pallet, 1 remains.
  set_tireCount(_tireCount() - barrelOnPallette);
  ProductContainer* stack = palletteContainer.get();
  if (stack && stack->productCount() == 1) AddEmptyPallette();
}

void TireFactory::BarrelTakenOff() { set_tireCount(_tireCount() - 1); }

// --- levels ------------------------------------------------------------------------------------------

void TireFactory::Upgrade() {
  if (_level() >= kMaxLevel) return;
  // The level is stored first because LoadUpgrades reads it back. At kMaxLevel the method returns
  // before this, with no effect played.
  set_level(_level() + 1);
  if (ParticleSystem* fx = confettiFx.get()) fx->Play();
  LoadUpgrades();
}

void TireFactory::LoadUpgrades() {
  int level = _level();
  // One index serves all the lists: level 1 shows the second model and gives a tank of 1000. Past
  // the end of a list, the capacity becomes 0 or the animator empty.
  size_t i = static_cast<size_t>(level);
  for (size_t m = 0; m < tireFactories.size(); ++m)
    if (GameObject* model = tireFactories[m].get()) model->SetActive(m == i);
  maxVolume = i < oilMaxVolumes.size() ? oilMaxVolumes[i] : 0;
  _currentAnimator = i < tankAnimators.size() ? tankAnimators[i] : Ref<Animator>();
  _factoryCurrentAnimator = i < factoryAnimators.size() ? factoryAnimators[i] : Ref<Animator>();
  // Needed after the switch, since both the capacity and the animator that shows the fill may have
  // changed.
  UpdateOilWeight();
}

float TireFactory::ProductionInterval() {
  if (productionIntervals.empty()) return 1;
  // A level beyond the list keeps the last, shortest interval: 10, 6 and 3 seconds for levels 0, 1
  // and 2, and 3 from there on. An empty list gives 1 second, so the idle loop still waits between
  // checks.
  size_t i = std::min(static_cast<size_t>(_level()), productionIntervals.size() - 1);
  return std::max(0.0f, productionIntervals[i]);
}

// --- production --------------------------------------------------------------------------------------

Routine TireFactory::ProductionRoutine() {
  for (;;) {
    // 1. Too little oil for a tire, or no room for one at the output: look again after an interval.
    if (_currentVolume() < oilPerBarrel || !tireDefinition || !HasRoomForTire()) {
      // Read anew for each wait, so an upgrade changes the pace from the next wait on, not the one
      // already running.
      float wait = ProductionInterval();
      co_await WaitForSeconds(wait);
      continue;
    }

    // 2. The oil goes and the tire counts in the same frame; the tire rolls from its start to its end node.
    set_currentVolume(_currentVolume() - oilPerBarrel);
    // Counted before the tire exists as an object, so a stop during its travel loses nothing:
    // Start rebuilds it from the count.
    set_tireCount(_tireCount() + 1);
    ++tiresMade;
    Ref<ProductItem> tire = tireDefinition->Generate(tireStartTransform.get());
    if (ProductItem* t = tire.get()) {
      // Released from the start node, then put at that node's world position, so the travel runs
      // in world space.
      t->transform()->SetParent(nullptr, true);
      if (Transform* start = tireStartTransform.get()) t->transform()->setPosition(start->position());
      if (Transform* end = tireEndTransform.get()) Tweens::Move(t->transform(), end->position(), kTireTravelSeconds);
    }
    if (Animator* machine = _factoryCurrentAnimator.get()) machine->SetTrigger("DoAction");
    // As long as the movement itself, so the tire has reached the end node before a pallet is
    // looked for.
    co_await WaitForSeconds(kTireTravelSeconds);

    // 3. A full last pallet gets an empty one after it.
    if (Pallette* last = LastPallette(); last && last->barrelCount() >= last->barrelCapacity) AddEmptyPallette();
    // Gives a newly added pallet a moment before the tire is placed.
    co_await WaitForSeconds(kBeforePalletteSeconds);

    // 4. Onto the last pallet; then the level's pause.
    PlaceTire(tire.get());
    // A full pass takes the travel time, the wait before the pallet and this interval together.
    float pause = ProductionInterval();
    co_await WaitForSeconds(pause);
  }
}

// The tank sizes, the intervals and the current animators are not registered; Awake and
// LoadUpgrades set them at run time.
REGISTER_TYPE(TireFactory) {
  t.Field("rightDoor", &TireFactory::rightDoor);
  t.Field("leftDoor", &TireFactory::leftDoor);
  t.Field("rightDoorOpenTransform", &TireFactory::rightDoorOpenTransform);
  t.Field("rightDoorClosedTransform", &TireFactory::rightDoorClosedTransform);
  t.Field("leftDoorClosedTransform", &TireFactory::leftDoorClosedTransform);
  t.Field("leftDoorOpenTransform", &TireFactory::leftDoorOpenTransform);
  t.Field("holeBarrelTransform", &TireFactory::holeBarrelTransform);
  t.Field("tireFactories", &TireFactory::tireFactories);
  t.Field("tankAnimators", &TireFactory::tankAnimators);
  t.Field("factoryAnimators", &TireFactory::factoryAnimators);
  t.Field("confettiFx", &TireFactory::confettiFx);
  t.Field("_productCapacityCanvas", &TireFactory::_productCapacityCanvas);
  t.Field("oilPerBarrel", &TireFactory::oilPerBarrel);
  t.Field("palletteContainer", &TireFactory::palletteContainer);
  t.Field("tireDefinition", &TireFactory::tireDefinition);
  t.Field("palletteDefinition", &TireFactory::palletteDefinition);
  t.Field("tireStartTransform", &TireFactory::tireStartTransform);
  t.Field("tireEndTransform", &TireFactory::tireEndTransform);
}
