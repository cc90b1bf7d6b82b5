#include "factories/PalletteFactorySequencer.h"

#include <algorithm>
#include <limits>

#include "framework/base/buildings/BuildingBase.h"
#include "framework/base/products/ProductContainerBase.h"
#include "platform/scene/SceneJson.h"

using Velmor::Engines::Dravik::Base::BuildingBase;
using Velmor::Engines::Dravik::Base::ProductContainerBase;

namespace {
// Building and OutputMachine are found by their registered types, so the layout needs neither class.
Component* NearestAbove(GameObject* obj, const char* typeName) {
  for (GameObject* g = obj; g; g = g->parent())
    if (Component* c = FindComponentByTypeName(*g, typeName)) return c;
  return nullptr;
}
}  // namespace

const std::string& PalletteFactorySequencer::storageKey() {
  if (_storageKey.empty()) {
    auto* building = dynamic_cast<BuildingBase*>(NearestAbove(gameObject(), "Building"));
    _storageKey = building ? building->storageKey() + "_" + gameObject()->name : gameObject()->name;
  }
  return _storageKey;
}

const StoredKey PalletteFactorySequencer::kCountKey{"PalletteFactorySequencer", "building key_object_unique name",
                                                   "Sequencer_", ""};

int PalletteFactorySequencer::currentCount() { return _count.get(); }

void PalletteFactorySequencer::setCurrentCount(int v) { _count.set(v); }

int PalletteFactorySequencer::countBound() {
  ProductContainerBase* c = container();
  return c ? std::max(c->capacity(), 0) : std::numeric_limits<int>::max();
}

void PalletteFactorySequencer::Start() {
  storageKey();
  _outputMachine = dynamic_cast<Behaviour*>(NearestAbove(gameObject(), "OutputMachine"));
  ProductContainerBase* c = container();
  if (!saveData || !definition || !c) return;
  int n = currentCount();  // read first: every pull below stores the growing count
  for (int i = 0; i < n; ++i) c->Pull(definition->Generate(transform()), nullptr);
}

void PalletteFactorySequencer::Reorder() {
  FactorySequencer::Reorder();
  if (saveData)
    if (ProductContainerBase* c = container()) setCurrentCount(c->productCount());
}

// _outputMachine and _storageKey are found at start, not set by the level (a copy must not inherit them).
REGISTER_TYPE(PalletteFactorySequencer) {
  t.Field("saveData", &PalletteFactorySequencer::saveData);
  t.Field("definition", &PalletteFactorySequencer::definition);
  t.Field("unique_name", &PalletteFactorySequencer::unique_name);
}
