/*
 * Keeps the shown fill within the tank's capacity and turns it into a percentage for the mesh: 250
 * of 1000 gives weight 25.
 */
#include "station/FuelTank.h"

#include <algorithm>
#include <cmath>

REGISTER_TYPE(FuelTank) {
  t.Field("tankMesh", &FuelTank::tankMesh);
  t.Field("currentAmount", &FuelTank::currentAmount);
  t.Field("maxCapacity", &FuelTank::maxCapacity);
}

void FuelTank::SetValue(float value) {
  // A tank of no size shows empty; NaN never reaches the mesh.
  if (!std::isfinite(value)) value = 0;
  currentAmount = std::clamp(value, 0.0f, std::max(maxCapacity, 0.0f));
  if (SkinnedMeshRenderer* mesh = tankMesh.get())
    mesh->SetBlendShapeWeight(0, maxCapacity > 0 ? currentAmount * 100.0f / maxCapacity : 0.0f);
}

void FuelTank::Setup(float maxAmount, float amount) {
  // Set before SetValue, which clamps against it; the old capacity would cut a larger amount.
  maxCapacity = maxAmount;
  SetValue(amount);
  gameObject()->SetActive(true);
}
