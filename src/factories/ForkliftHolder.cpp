/*
 * Moves pallets and barrels between the forks and the zones they touch, in routines that pause
 * between items. Other routines can change the same containers during a pause, so references and
 * counts are checked again after it. Unloading goes from the last pallet and barrel down to the
 * first, so a removal doesn't shift the indexes still to come. A barrel is given on only after
 * UseProduct has returned that same barrel from its pallet. Pallets left empty by unloading go
 * through RemoveIfEmpty.
 */
#include "factories/ForkliftHolder.h"

#include "core/GameServices.h"
#include "factories/PaletteCheck.h"
#include "factories/Pallette.h"
#include "platform/log/Log.h"
#include "platform/physics/Colliders.h"
#include "platform/services/Haptics.h"
#include "platform/store/KeyValueStore.h"
#include "platform/tween/Tweens.h"
#include "station/GasStation.h"

using Velmor::Engines::Dravik::Base::ProductItem;
using Velmor::Engines::Dravik::Main::ProductContainer;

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

int ForkliftHolder::_carriedPallette() { return Store::Get().GetInt(kCarriedKey, 0); }
void ForkliftHolder::set_carriedPallette(int v) { Store::Get().SetInt(kCarriedKey, v); }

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

void ForkliftHolder::OnTriggerEnter(Collider& other) {
  // The routines outlive this callback, so they get a reference to the zone's object, not the
  // collider.
  Ref<GameObject> zone = other.gameObject();
  if (other.CompareTag("Pallette")) StartCoroutine(PalletteRoutine(zone));
  else if (other.CompareTag("GasDropZone")) StartCoroutine(GasDropZoneRoutine(zone));
  else if (other.CompareTag("TireFactory")) StartCoroutine(TireFactoryRoutine(zone));
  else if (other.CompareTag("DropZonePlastic")) StartCoroutine(DropZonePlasticRoutine(zone));
  else if (other.CompareTag("DropZone")) StartCoroutine(DropZoneRoutine(zone));
}

// Leaving a "DropZone" stops its routine before the next pallet. The other routines run on to
// their end after the forks have left.
void ForkliftHolder::OnTriggerExit(Collider& other) {
  if (other.CompareTag("DropZone")) {
    _dropZoneInteracting = false;
  } else if (other.CompareTag("TireFactory")) {
    if (auto* factory = other.gameObject()->GetComponent<ITireBarrelTaker>()) factory->toggleInteraction(false);
  }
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

Routine ForkliftHolder::GasDropZoneRoutine(Ref<GameObject> zone) {
  // The station the zone belongs to; a drop zone standing beside the station rather than inside it serves the
  // level's station.
  GasStation* found = zone ? zone->GetComponentInParent<GasStation>(true) : nullptr;
  if (!found && zone && zone->scene()) found = zone->scene()->FindObjectOfType<GasStation>();
  Ref<GasStation> station = found;
  // HasSpace decides whether the visit starts at all; CanTakeBarrel is then asked for each barrel.
  if (!station || !station->HasSpace()) co_return;
  ProductContainer* forks = forkliftPalletteContainer.get();
  if (!forks) co_return;
  if (forks->productCount() > 0) GameServices::ads().showInterstitial(InterstitialPlacement::ResourceGive, nullptr);
  for (int p = forks->productCount() - 1; p >= 0; --p) {
    Ref<Pallette> pallette = CarriedPallette(p);
    if (!pallette) continue;
    for (int b = pallette->barrelCount() - 1; b >= 0; --b) {
      ProductContainer* barrels = pallette ? pallette->BarrelContainer.get() : nullptr;
      if (!barrels || !station || b >= barrels->productCount()) continue;
      ProductItem* barrel = barrels->products[static_cast<size_t>(b)].get();
      // Barrels of another kind stay where they are. A pallet with four fuel barrels and two green
      // ones keeps the two, and so isn't removed.
      if (!barrel || barrel->definition != gasProductDefinition || !station->CanTakeBarrel()) continue;
      Ref<ProductItem> held = barrel;
      co_await WaitForSeconds(0.1f);
      barrels = pallette ? pallette->BarrelContainer.get() : nullptr;
      if (!held || !station || !barrels) continue;
      // If another routine took the barrel during the wait, UseProduct doesn't return it and the
      // barrel isn't given a second time.
      if (barrels->UseProduct(held.get(), gameObject()) != held.get()) continue;
      station->GiveBarrel(held->gameObject());
      Haptics::Light();
    }
    RemoveIfEmpty(pallette.get(), 0.1f, Ease::InBack);
  }
}

Routine ForkliftHolder::TireFactoryRoutine(Ref<GameObject> zone) {
  ITireBarrelTaker* factory = zone ? zone->GetComponent<ITireBarrelTaker>() : nullptr;
  // The interface pointer can't show that the factory was destroyed, but the reference to its
  // Behaviour can. The interface is therefore cast from the reference again after each wait.
  Ref<Behaviour> factoryRef = dynamic_cast<Behaviour*>(factory);
  if (!factory || !factoryRef) co_return;
  // This comes before the look at the forks, so arriving with nothing to unload also switches the
  // interaction on. OnTriggerExit switches it off.
  factory->toggleInteraction(true);
  ProductContainer* forks = forkliftPalletteContainer.get();
  if (!forks) co_return;
  if (forks->productCount() > 0) GameServices::ads().showInterstitial(InterstitialPlacement::ResourceGive, nullptr);
  for (int p = forks->productCount() - 1; p >= 0; --p) {
    Ref<Pallette> pallette = CarriedPallette(p);
    if (!pallette) continue;
    for (int b = pallette->barrelCount() - 1; b >= 0; --b) {
      ProductContainer* barrels = pallette ? pallette->BarrelContainer.get() : nullptr;
      if (!barrels || b >= barrels->productCount()) continue;
      ProductItem* barrel = barrels->products[static_cast<size_t>(b)].get();
      factory = dynamic_cast<ITireBarrelTaker*>(factoryRef.get());
      if (!barrel || !factory || barrel->definition != greenProductDefinition || !factory->HasRoomForBarrel()) continue;
      Ref<ProductItem> held = barrel;
      co_await WaitForSeconds(0.1f);
      factory = dynamic_cast<ITireBarrelTaker*>(factoryRef.get());
      barrels = pallette ? pallette->BarrelContainer.get() : nullptr;
      if (!held || !factory || !barrels) continue;
      if (barrels->UseProduct(held.get(), gameObject()) != held.get()) continue;
      factory->GiveBarrel(held.get());
      Haptics::Light();
    }
    RemoveIfEmpty(pallette.get(), 0.1f, Ease::InBack);
    co_await WaitForSeconds(0.1f);
  }
}

// Everything is checked before the barrel is taken off, so a drop zone that vanished during the
// caller's wait leaves it on the pallet.
void ForkliftHolder::HandOver(Pallette* pallette, ProductItem* barrel, ProductContainer* drop) {
  ProductContainer* items = pallette ? pallette->BarrelContainer.get() : nullptr;
  if (!barrel || !drop || !items) return;
  if (items->UseProduct(barrel, gameObject()) != barrel) return;
  drop->Pull(barrel, gameObject());
  Haptics::Light();
}

Routine ForkliftHolder::DropZonePlasticRoutine(Ref<GameObject> zone) {
  Ref<ProductContainer> drop = zone ? zone->GetComponent<ProductContainer>() : nullptr;
  ProductContainer* forks = forkliftPalletteContainer.get();
  if (!drop || !forks) co_return;
  for (int p = forks->productCount() - 1; p >= 0; --p) {
    Ref<Pallette> pallette = CarriedPallette(p);
    // A full drop zone skips the pallet, but the loop still pauses before trying the next one.
    if (pallette && drop && drop->Available()) {
      for (int b = pallette->barrelCount() - 1; b >= 0; --b) {
        ProductItem* item = drop ? BarrelAt(pallette.get(), b) : nullptr;
        // Room is tested for each tire: with two places free, two tires go and the rest stay on
        // the pallet.
        if (!item || item->definition != carTireDefinition || !drop->Available()) continue;
        Ref<ProductItem> held = item;
        co_await WaitForSeconds(0.1f);
        HandOver(pallette.get(), held.get(), drop.get());
      }
      RemoveIfEmpty(pallette.get(), 0.1f, Ease::InBack);
    }
    co_await WaitForSeconds(0.1f);
  }
}

Routine ForkliftHolder::DropZoneRoutine(Ref<GameObject> zone) {
  Ref<ProductContainer> drop = zone ? zone->GetComponent<ProductContainer>() : nullptr;
  ProductContainer* forks = forkliftPalletteContainer.get();
  if (!forks) co_return;
  _dropZoneInteracting = true;
  // The number of pallets is fixed on entry. Pallets can leave during the waits, so each index is
  // checked against the current count below.
  int n = forks->productCount();
  Log::Debug("[VELMOR][ADS] Pallette res placed");
  Log::Debug("[VELMOR][ANALYTICS] Pallette res placed");
  if (n > 0) GameServices::ads().showInterstitial(InterstitialPlacement::ResourceGive, nullptr);
  for (int p = n - 1; p >= 0; --p) {
    // The flag is read between pallets only, so a pallet already begun is unloaded to its end
    // after the forks leave.
    if (!_dropZoneInteracting) break;
    forks = forkliftPalletteContainer.get();
    if (!forks) co_return;
    if (p >= forks->productCount()) continue;
    Ref<Pallette> pallette = CarriedPallette(p);
    // A pallet counts as soon as its turn comes, whatever is on it. The total is stored across
    // visits: with 1 stored, the next pallet makes 2 and completes the check.
    set_carriedPallette(_carriedPallette() + 1);
    if (!PaletteCheck::isCompleted && _carriedPallette() > 1) PaletteCheck::Complete();
    if (!pallette) continue;
    for (int b = pallette->barrelCount() - 1; b >= 0; --b) {
      ProductItem* item = BarrelAt(pallette.get(), b);
      if (!item || !item->definition) continue;
      auto* d = item->definition;
      if (d != greenProductDefinition && d != redProductDefinition && d != blueProductDefinition) continue;
      Ref<ProductItem> held = item;
      co_await WaitForSeconds(0.05f);
      HandOver(pallette.get(), held.get(), drop.get());
    }
    RemoveIfEmpty(pallette.get(), 0.05f, Ease::OutQuad);
    co_await WaitForSeconds(0.05f);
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
