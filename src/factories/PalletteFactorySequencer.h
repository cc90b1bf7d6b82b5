#pragma once
// The grid at an output machine's pallet. With saveData it keeps only a count of items of one fixed kind in the
// store and rebuilds that many items at start, independently of the container's own saved list.
#include <string>

#include "core/StoredValue.h"
#include "factories/FactorySequencer.h"
#include "framework/base/products/ProductDefinitionBase.h"

class PalletteFactorySequencer : public FactorySequencer {
  REFLECT(PalletteFactorySequencer, FactorySequencer)
 public:
  bool saveData = false;
  Velmor::Engines::Dravik::Main::ProductDefinition* definition = nullptr;
  // The nearest OutputMachine above, found at start (by its registered type; null when there is none).
  Ref<Behaviour> _outputMachine;
  // Nearest Building's key + "_" + this object's name; composed at start, or earlier when first needed.
  std::string _storageKey;
  std::string unique_name = "barrel_count";

  // Stored under "Sequencer_" + _storageKey + "_" + unique_name; 0 when missing, at most the container's
  // capacity.
  static const StoredKey kCountKey;
  int currentCount();
  void setCurrentCount(int v);
  const std::string& storageKey();

  void Start() override;
  void Reorder() override;

 private:
  // The capacity of the layout's container (open without one).
  int countBound();
  StoredInt _count{kCountKey, Stored::Given(this, [this] { return storageKey() + "_" + unique_name; }), 0,
                   Stored::Between(0, std::function<int()>([this] { return countBound(); }),
                                   "the container's capacity")};
};
