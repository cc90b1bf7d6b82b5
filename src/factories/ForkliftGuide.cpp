#include "factories/ForkliftGuide.h"

#include "core/SceneUtility.h"
#include "core/Vehicle.h"
#include "factories/Forklift.h"
#include "factories/ForkliftHolder.h"
#include "factories/OutputMachine.h"
#include "factories/Pallette.h"
#include "station/GasStation.h"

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
  if (!forks || forks->productCount() == 0 || !forks->products.back()) return nullptr;
  auto* p = forks->products.back()->GetComponent<Pallette>();
  ProductContainer* barrels = p ? p->BarrelContainer.get() : nullptr;
  if (!barrels || barrels->productCount() == 0 || !barrels->products.back()) return nullptr;
  return barrels->products.back()->definition;
}

bool IsFuel(const GameObject& forklift, const ProductDefinitionBase* kind) {
  auto* h = forklift.GetComponentInChildren<ForkliftHolder>();
  return h && kind && kind == h->gasProductDefinition;
}

// The drop zone for barrels of `kind`, when it takes one now.
GameObject* ZoneTaking(Scene& scene, const GameObject& forklift, const ProductDefinitionBase* kind) {
  if (IsFuel(forklift, kind)) {
    GasStation* station = scene.FindObjectOfType<GasStation>();
    return station && station->CanTakeBarrel() ? scene.FindWithTag("GasDropZone") : nullptr;
  }
  GameObject* zone = scene.FindWithTag("DropZone");
  auto* stack = zone ? zone->GetComponent<ProductContainer>() : nullptr;
  return stack && stack->Available() ? zone : nullptr;
}
}  // namespace

void ForkliftGuide::Update() {
  // The first pallet lifted with the player at the wheel: the hint has been followed.
  auto* f = GetComponent<Forklift>();
  ProductContainer* forks = ForksOf(*gameObject());
  bool driving = f && Vehicles::driven == f;
  if (driving && forks && forks->productCount() > 0) Hints::Done(HintKeys::kForkliftToPallet);
  if (!driving || (forks && forks->productCount() > 0)) approached_ = nullptr;
}

bool ForkliftGuide::MoneyOfferNow(MoneyOffer& out) {
  Scene* scene = gameObject()->scene();
  auto* f = GetComponent<Forklift>();
  if (!scene || !f) return false;
  bool driving = Vehicles::driven == f;
  ProductContainer* forks = ForksOf(*gameObject());
  out.priority = kServe;
  if (const ProductDefinitionBase* kind = KindOnForks(forks)) {
    GameObject* zone = ZoneTaking(*scene, *gameObject(), kind);
    if (!zone) return false;
    out.where = driving ? zone->transform() : transform();
    return true;
  }
  for (OutputMachine* m : scene->FindObjectsOfType<OutputMachine>()) {
    ProductContainer* stack = m->palletteContainer.get();
    if (!stack || stack->productCount() == 0 || !stack->products.front()) continue;
    auto* bottom = stack->products.front()->GetComponent<Pallette>();
    if (!bottom || bottom->barrelCount() < worthBarrels || !ZoneTaking(*scene, *gameObject(), m->fullBarrelDefinition))
      continue;
    // Fuel is fetched once the station runs short.
    if (IsFuel(*gameObject(), m->fullBarrelDefinition)) {
      GasStation* station = scene->FindObjectOfType<GasStation>();
      if (!station || station->oilAmount() >= kShortOfFuel) continue;
    }
    out.where = transform();
    if (driving) {
      GameObject* approach = m->gameObject()->FindChild("ForkliftApproach");
      if (approach && VectorExtensions::DistanceXZ(transform()->position(), approach->transform()->position()) <
                          kApproachReached)
        approached_ = m->gameObject();
      out.where = approach && approached_.get() != m->gameObject() ? approach->transform() : stack->transform();
    }
    out.hintKey = HintKeys::kForkliftToPallet;
    out.hintText = kHint;
    return true;
  }
  return false;
}
