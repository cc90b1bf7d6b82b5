#pragma once
// The barrel belt: makes one empty barrel at a time at the belt's start, carries it to the belt's end and
// adds it to the storage stack, where the player or a worker picks it up. The belt runs while the stack holds
// storageCapacity barrels or fewer, so it can end one above the limit.
#include <vector>

#include "factories/FactorySequencer.h"
#include "framework/base/products/ProductDefinitionBase.h"
#include "platform/routine/Routine.h"

class BarrelStorage : public Behaviour {
  REFLECT(BarrelStorage, Behaviour)
 public:
  // The storage stack's layout (the first FactorySequencer below the storage); its container holds the barrels.
  Ref<FactorySequencer> _barrelStacker;
  Velmor::Engines::Dravik::Main::ProductDefinition* emptyBarrelDefinition = nullptr;
  // Node 0: where a barrel is made; node 1: the belt's end.
  std::vector<Ref<Transform>> generationNodesList;
  int storageCapacity = 20;
  // Seconds along the belt, and the production interval.
  float beltTime = 1;

  void Awake() override;
  // The belt starts with the first frame, so a storage set up in code runs with its settings.
  void Start() override;

 private:
  Routine StorageGenerateRoutine();
};
