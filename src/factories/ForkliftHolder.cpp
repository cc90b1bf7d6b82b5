#include "factories/ForkliftHolder.h"

#include "core/GameServices.h"
#include "factories/PaletteCheck.h"
#include "factories/Pallette.h"
#include "platform/log/Log.h"
#include "platform/physics/Colliders.h"
#include "platform/services/Haptics.h"
#include "platform/tween/Tweens.h"

using Velmor::Engines::Dravik::Base::IProductTaker;
using Velmor::Engines::Dravik::Base::ProductDefinitionBase;
using Velmor::Engines::Dravik::Base::ProductItem;
using Velmor::Engines::Dravik::Main::ProductContainer;
using Velmor::Engines::Dravik::Main::ProductDefinition;

namespace {
// The pallet's barrel at `index`, or null when the pallet or the barrel is gone.
ProductItem* BarrelAt(Pallette* pallette, int index) {
  ProductContainer* items = pallette ? pallette->BarrelContainer.get() : nullptr;
  // The callers count down to 0, so only the upper end needs a test; it catches barrels that left
  // during a wait.
  if (!items || index >= items->productCount()) return nullptr;
  return items->products[static_cast<size_t>(index)].get();
}

Pallette* PalletteAt(ProductContainer* stack, int index) {
  // Callers ask for productCount() - 1 to get the top pallet. On an empty stack that is -1, which
  // gives null here.
  if (!stack || index < 0 || index >= stack->productCount()) return nullptr;
  ProductItem* item = stack->products[static_cast<size_t>(index)].get();
  return item ? item->GetComponent<Pallette>() : nullptr;
}

}  // namespace

const StoredKey ForkliftHolder::kCarriedForm{"ForkliftHolder", "", kCarriedKey, ""};

namespace {
StoredInt& Carried() {
  static StoredInt carried{ForkliftHolder::kCarriedForm, Stored::Global(), 0, Stored::AtLeast(0, "a count")};
  return carried;
}
}  // namespace

int ForkliftHolder::_carriedPallette() { return Carried().get(); }
void ForkliftHolder::set_carriedPallette(int v) { Carried().set(v); }

Pallette* ForkliftHolder::CarriedPallette(int index) { return PalletteAt(forkliftPalletteContainer.get(), index); }

ProductContainer* ForkliftHolder::GetFirstAvailablePallette() {
  ProductContainer* forks = forkliftPalletteContainer.get();
  if (!forks) return nullptr;
  ProductContainer* last = nullptr;
  for (int i = 0; i < forks->productCount(); ++i) {
    Pallette* p = CarriedPallette(i);
    ProductContainer* barrels = p ? p->BarrelContainer.get() : nullptr;
    if (!barrels) continue;
    if (barrels->Available()) return barrels;
    last = barrels;
  }
  // With every pallet full this is a full container, so callers must still test Available() before
  // putting a barrel in.
  return last;
}

// The pallet keeps its place on the forks while it shrinks and still counts as carried until the
// tween ends. The callback holds references, so it does nothing if the pallet was destroyed in the
// meantime.
void ForkliftHolder::RemoveIfEmpty(Pallette* pallette, float seconds, Ease ease) {
  if (!pallette || pallette->barrelCount() > 0) return;
  Ref<ProductItem> item = pallette->GetComponent<ProductItem>();
  Ref<ProductContainer> forks = forkliftPalletteContainer;
  Tweens::Scale(pallette->transform(), Vec3::zero(), seconds).SetEase(ease).OnComplete([item, forks] {
    if (!item) return;
    if (forks) forks->UseProduct(item.get(), nullptr);
    Destroy(item->gameObject());
  });
}

// The zones the forks unload at.
constexpr ForkliftHolder::UnloadZone kUnloadZones[] = {
    // The fuel station's zone: fuel barrels while the station takes them; the next pallet follows at once.
    {.tag = "GasDropZone",
     .kinds = {&ForkliftHolder::gasProductDefinition},
     .room = ForkliftHolder::UnloadZone::Room::AskedAtStart,
     .afterPallette = 0},
    // The tire factory's zone (doors open while the forks are in it): green barrels while its tank has room.
    {.tag = "TireFactory",
     .kinds = {&ForkliftHolder::greenProductDefinition},
     .room = ForkliftHolder::UnloadZone::Room::AskedAtStart},
    // A goods drop ("DropZonePlastic", beside each factory): tires while its container has room; a pallet is
    // skipped when it has none. A plastic pallet carried in empties itself (PlasticPallette).
    {.tag = "DropZonePlastic",
     .kinds = {&ForkliftHolder::carTireDefinition},
     .room = ForkliftHolder::UnloadZone::Room::AskedPerPallette,
     .showsAd = false},
    // The truck's loading dock: fuel, green and red barrels into the dock's container while it has room; the
    // truck sells them by the load.
    {.tag = "TruckDropZone",
     .kinds = {&ForkliftHolder::gasProductDefinition, &ForkliftHolder::greenProductDefinition,
               &ForkliftHolder::redProductDefinition},
     .room = ForkliftHolder::UnloadZone::Room::AskedAtStart},
    // The harbour crane's drop zone: green and red barrels and tires while its container has room; a pallet is
    // skipped when it has none. The crane ships them.
    {.tag = "HarbourDropZone",
     .kinds = {&ForkliftHolder::greenProductDefinition, &ForkliftHolder::redProductDefinition,
               &ForkliftHolder::carTireDefinition},
     .room = ForkliftHolder::UnloadZone::Room::AskedPerPallette},
    // The drop zone: coloured barrels put down whatever room its container has; every pallet counts for the
    // pallet gate.
    {.tag = "DropZone",
     .kinds = {&ForkliftHolder::greenProductDefinition, &ForkliftHolder::redProductDefinition,
               &ForkliftHolder::blueProductDefinition},
     .putsPallettesDown = true,
     .perBarrel = 0.05f,
     .shrink = 0.05f,
     .shrinkEase = Ease::OutQuad,
     .afterPallette = 0.05f},
};

const ForkliftHolder::UnloadZone* ForkliftHolder::UnloadZoneOf(const GameObject& zone) {
  for (const UnloadZone& kind : kUnloadZones)
    if (zone.CompareTag(kind.tag)) return &kind;
  return nullptr;
}

bool ForkliftHolder::Unloads(const UnloadZone& kind, const ProductDefinitionBase* definition) const {
  if (!definition) return false;
  for (ProductDefinition* ForkliftHolder::*k : kind.kinds)
    if (k && this->*k == definition) return true;
  return false;
}

void ForkliftHolder::OnTriggerEnter(Collider& other) {
  Ref<GameObject> zone = other.gameObject();
  if (other.CompareTag("Pallette")) StartCoroutine(PalletteRoutine(zone));
  else if (const UnloadZone* kind = UnloadZoneOf(*zone)) StartCoroutine(UnloadRoutine(zone, kind));
}

void ForkliftHolder::OnTriggerExit(Collider& other) {
  const UnloadZone* kind = UnloadZoneOf(*other.gameObject());
  if (!kind) return;
  if (kind->putsPallettesDown) _dropZoneInteracting = false;
  if (auto* taker = other.gameObject()->GetComponentInParent<IProductTaker>(true)) taker->toggleInteraction(false);
}

Routine ForkliftHolder::PalletteRoutine(Ref<GameObject> zone) {
  Ref<ProductContainer> stack = zone ? zone->GetComponent<ProductContainer>() : nullptr;
  if (!stack) co_return;
  Haptics::Medium();

  // Top up the pallets already on the forks from the top of the stack, one barrel at a time.
  ProductContainer* forks = forkliftPalletteContainer.get();
  // This part runs only with a pallet already on the forks; empty forks go straight to taking
  // whole pallets.
  if (forks && forks->productCount() >= 1) {
    Pallette* top = PalletteAt(stack.get(), stack->productCount() - 1);
    Ref<ProductContainer> from = top ? top->BarrelContainer.get() : nullptr;
    for (;;) {
      ProductContainer* to = GetFirstAvailablePallette();
      if (!to || !to->Available() || !from || from->productCount() == 0) break;
      co_await WaitForSeconds(0.05f);
      // The target is looked up again because another routine may have filled or removed that
      // pallet during the wait.
      to = GetFirstAvailablePallette();
      if (!stack || !from || !to || from->productCount() == 0) break;
      Haptics::Light();
      ProductItem* barrel = from->UseProduct(from->productCount() - 1, gameObject());
      // The owner is told of each single barrel here; whole pallets are reported through
      // PalletteGrabbed further down.
      if (auto* owner = from->gameObject()->GetComponentInParent<IPalletteOwner>(true)) owner->BarrelTakenOff();
      to->Pull(barrel, gameObject());
      // An emptied top pallet is removed only while another lies below it, and loading goes on
      // from that one. A stack of three can shrink to one this way, but the last pallet stays even
      // when empty.
      if (from->productCount() == 0 && stack->productCount() > 1) {
        ProductItem* emptied = stack->UseProduct(stack->productCount() - 1, gameObject());
        Pallette* next = PalletteAt(stack.get(), stack->productCount() - 1);
        from = next ? next->BarrelContainer.get() : nullptr;
        if (emptied) {
          GameObject* gone = emptied->gameObject();
          Tweens::Scale(emptied->transform(), Vec3::zero(), 0.4f).OnComplete([gone = Ref<GameObject>(gone)] {
            if (gone) Destroy(gone.get());
          });
        }
      }
    }
  }

  // Then whole pallets from the bottom of the stack; an empty bottom pallet stays.
  for (;;) {
    forks = forkliftPalletteContainer.get();
    Pallette* first = PalletteAt(stack.get(), 0);
    if (!forks || !forks->Available() || !first || first->barrelCount() < 1) break;
    Log::Debug("[VELMOR][ADS] Pallette res take");
    Log::Debug("[VELMOR][ANALYTICS] Pallette res take");
    GameServices::ads().showInterstitial(InterstitialPlacement::ResourceTake, nullptr);
    // The pallet is told before it leaves the stack. An owner that tests for a stack count of one,
    // as OutputMachine::PalletteGrabbedCallback does, relies on the grabbed pallet still being
    // counted.
    first->PalletteGrabbed();
    if (!stack) break;
    ProductItem* taken = stack->UseProduct(0, gameObject());
    forks->Pull(taken, gameObject());
    // The pause spaces out the pallets and lets other routines run, so the forks and the bottom
    // pallet are read afresh on the next pass.
    co_await WaitForSeconds(0.2f);
    if (!stack) break;
  }
}

void ForkliftHolder::HandOver(Pallette* pallette, ProductItem* barrel, IProductTaker& taker) {
  ProductContainer* items = pallette ? pallette->BarrelContainer.get() : nullptr;
  if (!barrel || !items) return;
  if (items->UseProduct(barrel, gameObject()) != barrel) return;
  taker.Take(barrel, gameObject());
  Haptics::Light();
}

Routine ForkliftHolder::UnloadRoutine(Ref<GameObject> zone, const UnloadZone* kind) {
  // 1. The zone's receiver, on the zone's object or above it; it may go between two barrels.
  IProductTaker* found = zone ? zone->GetComponentInParent<IProductTaker>(true) : nullptr;
  Ref<Behaviour> receiver = dynamic_cast<Behaviour*>(found);
  if (!receiver) {
    Log::Warning("[FORKLIFT] {0}: a \"{1}\" zone with no receiver (IProductTaker); nothing unloaded",
                 zone ? zone->path() : std::string("(gone)"), kind->tag);
    co_return;
  }
  auto taker = [&receiver]() { return dynamic_cast<IProductTaker*>(receiver.get()); };
  found->toggleInteraction(true);
  if (kind->room == UnloadZone::Room::AskedAtStart && !found->IsTaking()) co_return;
  ProductContainer* forks = forkliftPalletteContainer.get();
  if (!forks) co_return;

  // 2. Pallets put down here are announced and counted; leaving the zone stops before the next pallet.
  int n = forks->productCount();
  if (kind->putsPallettesDown) {
    _dropZoneInteracting = true;
    Log::Debug("[VELMOR][ADS] Pallette res placed");
    Log::Debug("[VELMOR][ANALYTICS] Pallette res placed");
  }
  if (kind->showsAd && n > 0) GameServices::ads().showInterstitial(InterstitialPlacement::ResourceGive, nullptr);

  // 3. Pallet by pallet from the last, barrel by barrel from the last: each barrel of the zone's kinds for
  //    which the receiver has room goes after a wait; an emptied pallet shrinks away.
  const bool asksRoom = kind->room != UnloadZone::Room::NotAsked;
  for (int p = n - 1; p >= 0; --p) {
    if (kind->putsPallettesDown && !_dropZoneInteracting) break;
    forks = forkliftPalletteContainer.get();
    if (!forks) co_return;
    if (p >= forks->productCount()) continue;
    Ref<Pallette> pallette = CarriedPallette(p);
    if (kind->putsPallettesDown) {
      set_carriedPallette(_carriedPallette() + 1);
      if (!PaletteCheck::isCompleted && _carriedPallette() > 1) PaletteCheck::Complete();
    }
    if (!pallette) continue;
    IProductTaker* to = taker();
    if (!to) co_return;
    if (kind->room != UnloadZone::Room::AskedPerPallette || to->IsTaking()) {
      for (int b = pallette->barrelCount() - 1; b >= 0; --b) {
        ProductItem* barrel = BarrelAt(pallette.get(), b);
        if (!barrel || !Unloads(*kind, barrel->definition)) continue;
        to = taker();
        if (!to) co_return;
        if (asksRoom && !to->HasRoomFor(*barrel)) continue;
        Ref<ProductItem> held = barrel;
        co_await WaitForSeconds(kind->perBarrel);
        to = taker();
        if (!to) co_return;
        HandOver(pallette.get(), held.get(), *to);
      }
      RemoveIfEmpty(pallette.get(), kind->shrink, kind->shrinkEase);
    }
    if (kind->afterPallette > 0) co_await WaitForSeconds(kind->afterPallette);
  }
}

REGISTER_TYPE(ForkliftHolder) {
  t.Field("forkliftPalletteContainer", &ForkliftHolder::forkliftPalletteContainer);
  t.Field("gasProductDefinition", &ForkliftHolder::gasProductDefinition);
  t.Field("greenProductDefinition", &ForkliftHolder::greenProductDefinition);
  t.Field("redProductDefinition", &ForkliftHolder::redProductDefinition);
  t.Field("blueProductDefinition", &ForkliftHolder::blueProductDefinition);
  t.Field("carTireDefinition", &ForkliftHolder::carTireDefinition);
  t.Field("_dropZoneInteracting", &ForkliftHolder::_dropZoneInteracting);
}
