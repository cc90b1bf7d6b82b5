/*
 * Offers the player the next useful step with the forklift as a place to go. Loaded forks come
 * first and lead to a drop zone; with empty forks it looks for a machine whose pallet is worth
 * fetching. On foot the place is the forklift itself, since the player has to get in first. Update
 * keeps the remembered approach point current between offers.
 */
#include "factories/ForkliftGuide.h"

#include "core/SceneUtility.h"
#include "core/Vehicle.h"
#include "factories/Forklift.h"
#include "factories/ForkliftHolder.h"
#include "factories/OutputMachine.h"
#include "factories/Pallette.h"
#include "framework/base/transfer/IProductTaker.h"

using Velmor::Engines::Dravik::Base::IProductTaker;
using Velmor::Engines::Dravik::Base::ProductDefinitionBase;
using Velmor::Engines::Dravik::Main::ProductContainer;

REGISTER_TYPE(ForkliftGuide) { t.Field("worthBarrels", &ForkliftGuide::worthBarrels); }

namespace {
ProductContainer* ForksOf(const GameObject& forklift) {
  auto* h = forklift.GetComponentInChildren<ForkliftHolder>();
  return h ? h->forkliftPalletteContainer.get() : nullptr;
}

// The kind of barrel on the forks' last pallet; null with empty forks.
const ProductDefinitionBase* KindOnForks(ProductContainer* forks) {
  // The count is checked before back(), which must not be called on an empty list.
  if (!forks || forks->productCount() == 0 || !forks->products.back()) return nullptr;
  auto* p = forks->products.back()->GetComponent<Pallette>();
  ProductContainer* barrels = p ? p->BarrelContainer.get() : nullptr;
  if (!barrels || barrels->productCount() == 0 || !barrels->products.back()) return nullptr;
  return barrels->products.back()->definition;
}

// Without a holder or a kind the answer is false, which sends the caller to the ordinary drop
// zone.
bool IsFuel(const GameObject& forklift, const ProductDefinitionBase* kind) {
  auto* h = forklift.GetComponentInChildren<ForkliftHolder>();
  return h && kind && kind == h->gasProductDefinition;
}

// The drop zone for barrels of `kind` ("GasDropZone" for fuel, "DropZone" for the rest), when its receiver takes
// anything now (the station: its tank is not full).
GameObject* ZoneTaking(Scene& scene, const GameObject& forklift, const ProductDefinitionBase* kind) {
  // The receiver is looked up among the zone's parents, so a tagged zone without one counts as not
  // taking.
  GameObject* zone = scene.FindWithTag(IsFuel(forklift, kind) ? "GasDropZone" : "DropZone");
  IProductTaker* taker = zone ? zone->GetComponentInParent<IProductTaker>(true) : nullptr;
  return taker && taker->IsTaking() ? zone : nullptr;
}
}  // namespace

void ForkliftGuide::Update() {
  // The first pallet lifted with the player at the wheel: the hint has been followed.
  auto* f = GetComponent<Forklift>();
  ProductContainer* forks = ForksOf(*gameObject());
  bool driving = f && Vehicles::driven == f;
  if (driving && forks && forks->productCount() > 0) Hints::Done(HintKeys::kForkliftToPallet);
  // Forgotten on getting out or lifting a pallet, so the next trip is led through the approach
  // point again.
  if (!driving || (forks && forks->productCount() > 0)) approached_ = nullptr;
}

bool ForkliftGuide::MoneyOfferNow(MoneyOffer& out) {
  Scene* scene = gameObject()->scene();
  auto* f = GetComponent<Forklift>();
  if (!scene || !f) return false;
  bool driving = Vehicles::driven == f;
  ProductContainer* forks = ForksOf(*gameObject());
  out.priority = kSupply;
  if (const ProductDefinitionBase* kind = KindOnForks(forks)) {
    GameObject* zone = ZoneTaking(*scene, *gameObject(), kind);
    // Loaded forks with nowhere to unload give no offer at all, rather than sending the player for
    // another pallet.
    if (!zone) return false;
    out.where = driving ? zone->transform() : transform();
    return true;
  }
  // The first machine that qualifies wins; distance is not compared.
  for (OutputMachine* m : scene->FindObjectsOfType<OutputMachine>()) {
    ProductContainer* stack = m->palletteContainer.get();
    if (!stack || stack->productCount() == 0 || !stack->products.front()) continue;
    auto* bottom = stack->products.front()->GetComponent<Pallette>();
    // The bottom pallet must hold at least worthBarrels, and the zone for this machine's barrels
    // must be taking now, so the trip does not end at a full receiver.
    if (!bottom || bottom->barrelCount() < worthBarrels || !ZoneTaking(*scene, *gameObject(), m->fullBarrelDefinition))
      continue;
    out.where = transform();
    if (driving) {
      GameObject* approach = m->gameObject()->FindChild("ForkliftApproach");
      // Reaching the point is remembered, so the target moves on to the stack and does not jump
      // back when the forklift drives out of range.
      if (approach && VectorExtensions::DistanceXZ(transform()->position(), approach->transform()->position()) <
                          kApproachReached)
        approached_ = m->gameObject();
      // A machine without an approach point leads straight to its stack.
      out.where = approach && approached_.get() != m->gameObject() ? approach->transform() : stack->transform();
    }
    out.hintKey = HintKeys::kForkliftToPallet;
    out.hintText = kHint;
    return true;
  }
  return false;
}
