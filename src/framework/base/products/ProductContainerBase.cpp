/*
 * Keeps a container's ordered items in step with their scene objects, the layout, the indicator
 * and the stored list. Single additions end in PullItem and single removals in RemoveAt; both
 * change the list first, then call the ProductPulled or ProductUsed hook, which saves, and then
 * reorder and redraw. Load sends the saved names back through Pull with restoring_ set, which
 * holds that work back until the list is complete. Lookups skip entries whose handle is empty.
 */
#include "framework/base/products/ProductContainerBase.h"

#include <algorithm>
#include <limits>

#include "platform/json/FieldJson.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/scene/SceneJson.h"

namespace Velmor::Engines::Dravik::Base {

namespace {
// The first kind listed by the transfer zone on `obj` or above it. Zones are found by their registered type
// so containers do not depend on the zone code.
ProductDefinitionBase* EnclosingZoneFirstDefinition(GameObject* obj) {
  // The nearest zone decides alone: when its list is empty the result is null, and zones further
  // up are not asked.
  for (GameObject* g = obj; g; g = g->parent()) {
    Component* zone = FindComponentByTypeName(*g, "ProductAllocaterBase");
    if (!zone) continue;
    const TypeInfo* type = TypeOfObject(zone);
    const FieldInfo* f = type ? type->FindField("definitions") : nullptr;
    // The zone is known only through its field table, so the field must prove to be a list of
    // references before listAt and getTarget touch its memory.
    if (!f || f->type->kind != FieldKind::List || !f->type->element || !f->type->element->getTarget) return nullptr;
    void* list = FieldAddress(*f, zone);
    if (!list || f->type->listSize(list) == 0) return nullptr;
    return dynamic_cast<ProductDefinitionBase*>(f->type->element->getTarget(f->type->listAt(list, 0)));
  }
  return nullptr;
}
}  // namespace

int ProductContainerBase::productCount() const { return static_cast<int>(products.size()); }

ProductContainerSequencerBase* ProductContainerBase::sequencer() {
  if (!mSequencer) mSequencer = GetComponent<ProductContainerSequencerBase>();
  return mSequencer.get();
}

void ProductContainerBase::setSequencer(ProductContainerSequencerBase* s) { mSequencer = s; }

int ProductContainerBase::capacity() {
  ProductContainerSequencerBase* s = sequencer();
  return s ? s->GetCapacity() : 0;
}

void ProductContainerBase::RefreshCapacityCanvas() {
  if (ProductCapacityCanvasBase* canvas = productCapacityCanvas.get()) canvas->SetText(productCount(), capacity());
}

void ProductContainerBase::Awake() {
  productCapacityCanvas = GetComponentInChildren<ProductCapacityCanvasBase>(true);
  ProductCapacityCanvasBase* canvas = productCapacityCanvas.get();
  if (!canvas) return;
  if (ProductDefinitionBase* d = EnclosingZoneFirstDefinition(gameObject())) canvas->SetProductDefiniton(d);
  RefreshCapacityCanvas();
}

bool ProductContainerBase::Available() { return productCount() < capacity(); }

ProductItem* ProductContainerBase::ReserveProduct(ProductDefinitionBase* _definition, GameObject* _reservedFor) {
  // Reserves from the bottom of the stack, while UseProduct by kind removes from the top and does
  // not look at reservations. With [A, B, A] and nothing reserved, reserving A marks index 0 and
  // using A removes index 2.
  for (auto& p : products) {
    ProductItem* item = p.get();
    if (item && item->definition == _definition && !item->reservedFor) {
      item->reservedFor = _reservedFor;
      return item;
    }
  }
  return nullptr;
}

ProductItem* ProductContainerBase::ReserveProduct(int _index, GameObject* _reservedFor) {
  if (_index < 0 || _index >= productCount()) return nullptr;
  ProductItem* item = products[static_cast<size_t>(_index)].get();
  if (item) item->reservedFor = _reservedFor;
  return item;
}

void ProductContainerBase::Pull(ProductItem* _product, GameObject*) { PullItem(_product, true); }

void ProductContainerBase::PullItem(ProductItem* _product, bool resetRotation) {
  if (!_product) return;
  _product->isStacked = false;
  Transform* t = _product->transform();
  t->SetParent(transform(), true);
  // Comes after SetParent, which keeps the world pose and so would write a new local rotation over
  // the reset.
  if (resetRotation) t->setLocalRotation(Quat::identity());
  products.emplace_back(_product);
  // A restore lays out, shows and stores once at its end instead of once per item.
  if (restoring_) return;
  ProductPulled(_product);
  if (ProductContainerSequencerBase* s = sequencer()) s->Reorder();
  RefreshCapacityCanvas();
}

ProductItem* ProductContainerBase::UseProduct(ProductItem* _productItem, GameObject*) {
  if (!_productItem) return nullptr;
  for (size_t i = 0; i < products.size(); ++i)
    if (products[i].get() == _productItem) return RemoveAt(i);
  return nullptr;
}

ProductItem* ProductContainerBase::UseProduct(ProductDefinitionBase* _definition, GameObject*) {
  for (size_t i = products.size(); i-- > 0;) {
    ProductItem* item = products[i].get();
    if (item && item->definition == _definition) return RemoveAt(i);
  }
  return nullptr;
}

ProductItem* ProductContainerBase::UseProduct(int _index, GameObject*) {
  if (_index < 0 || _index >= productCount()) return nullptr;
  return RemoveAt(static_cast<size_t>(_index));
}

ProductItem* ProductContainerBase::RemoveAt(size_t index) {
  ProductItem* item = products[index].get();
  products.erase(products.begin() + static_cast<std::ptrdiff_t>(index));
  if (item) {
    item->transform()->SetParent(nullptr, true);
    ProductUsed(item);
  }
  if (ProductContainerSequencerBase* s = sequencer()) s->Reorder();
  RefreshCapacityCanvas();
  return item;
}

bool ProductContainerBase::HasProduct(ProductDefinitionBase* _definition) {
  for (auto& p : products) {
    ProductItem* item = p.get();
    if (item && item->definition == _definition && !item->reservedFor) return true;
  }
  return false;
}

void ProductContainerBase::ProductPulled(ProductItem*) { Save(); }

void ProductContainerBase::ProductUsed(ProductItem*) { Save(); }

void ProductContainerBase::DestroyAllProducts() {
  std::vector<Ref<ProductItem>> gone;
  // The list is emptied before the items are destroyed, so nothing can find a dying item in it and
  // the Save below stores an empty list.
  gone.swap(products);
  for (auto& p : gone)
    if (ProductItem* item = p.get()) Destroy(item->gameObject());
  Save();
  if (ProductContainerSequencerBase* s = sequencer()) s->Reorder();
  RefreshCapacityCanvas();
}

void ProductContainerBase::Save() {
  // Without the restoring_ test, a save during Load would write a half-filled list over the full
  // one.
  if (!isPermanent || restoring_) return;
  ProductContainerSaveData data;
  for (auto& p : products) {
    ProductItem* item = p.get();
    if (item && item->definition) data.productItems.push_back(item->definition->name);
  }
  _saved.set(data);
}

const StoredKey ProductContainerBase::kContentsKey{"ProductContainerBase", "building key_object", "", ""};

// capacity() gives 0 when there is no layout, which would drop every saved item, hence the
// separate case.
int ProductContainerBase::restoreLimit() { return sequencer() ? capacity() : std::numeric_limits<int>::max(); }

void ProductContainerBase::Load() {
  std::string key = storageKey();
  if (!_saved.exists()) return;
  ProductContainerSaveData data;
  _saved.get(data);  // a damaged text: what can be read, with a warning
  // A negative limit is raised to 0 before the cast, since -1 as size_t would become a huge number
  // and let everything through.
  size_t limit = static_cast<size_t>(std::max(0, restoreLimit()));
  bool clamped = data.productItems.size() > limit;
  if (clamped) {
    Log::Warning("[PRODUCTS] {0}: {1} items saved, more than the {2} it holds; the first {2} are restored", key,
                 data.productItems.size(), limit);
    // After the cut the counts agree again: 6 saved with a limit of 4 can restore 4 of 4, so only
    // the clamped flag still triggers the rewrite.
    data.productItems.resize(limit);
  }
  // Items may already be held, so the number restored is the growth of the list. Starting at 2
  // with three names, one of them unknown, 4 - 2 = 2 differs from 3 and the list is saved again.
  size_t before = products.size();
  restoring_ = true;
  for (const std::string& name : data.productItems) {
    auto* definition = Resources::Load<ProductDefinitionBase>(name);
    if (!definition) {
      Log::Warning("ProductDefinition not found: You need to put all productDefinitions into Resources folder root");
      continue;
    }
    Pull(definition->Generate(transform()), nullptr);
  }
  // Cleared before the closing Save, which returns at once while it is set.
  restoring_ = false;
  if (ProductContainerSequencerBase* s = sequencer()) s->Reorder();
  RefreshCapacityCanvas();
  // Items that could not be restored (lost kinds, the clamp) leave the stored list at once; a damaged text
  // stays as it is until the next change.
  if (clamped || products.size() - before != data.productItems.size()) Save();
}

}  // namespace Velmor::Engines::Dravik::Base

using Velmor::Engines::Dravik::Base::ProductContainerBase;
using Velmor::Engines::Dravik::Base::ProductContainerSaveData;

// The quoted name is the key in the stored JSON; changing it would cut off lists saved under the
// old one.
REGISTER_RECORD(ProductContainerSaveData) { t.Field("productItems", &ProductContainerSaveData::productItems); }

REGISTER_TYPE(ProductContainerBase) {
  t.Field("products", &ProductContainerBase::products);
  t.Field("productCapacityCanvas", &ProductContainerBase::productCapacityCanvas);
}
