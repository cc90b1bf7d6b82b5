#pragma once
// The station's visible storage tank: a mesh whose first blend shape shows the fill (0..100).
#include "platform/mesh/Renderer.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

class FuelTank : public Behaviour {
  REFLECT(FuelTank, Behaviour)
 public:
  Ref<SkinnedMeshRenderer> tankMesh;
  float currentAmount = 0;  // always within 0..maxCapacity
  float maxCapacity = 0;

  // Clamps to 0..maxCapacity and shows it.
  void SetValue(float value);
  // New size and amount; shows the tank's object.
  void Setup(float maxAmount, float amount);
  bool HasSpace() const { return currentAmount < maxCapacity; }
  bool HasOil() const { return currentAmount > 0; }
};
