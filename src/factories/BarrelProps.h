#pragma once
// Two small parts of an empty barrel: it spins while the player walks with it, and it jumps from the player's
// stack into a drop platform's container when it touches one (a trigger tagged "Platform").
#include "framework/base/products/ProductDefinitionBase.h"

class BarrelRoll : public Behaviour {
  REFLECT(BarrelRoll, Behaviour)
 public:
  // Degrees per second.
  float rotationSpeed = 1;
  // Drawn in [0.5, 1.5] when created, so barrels spin at different rates.
  float randomCoefficient = 1;

  void Awake() override;
  void Update() override;
};

class EmptyBarrel : public Behaviour {
  REFLECT(EmptyBarrel, Behaviour)
 public:
  // The item this barrel is; looked up when first needed (the item is tagged after the template is built).
  Ref<Velmor::Engines::Dravik::Base::ProductItem> _productItem;

  void OnTriggerEnter(Collider& other) override;
};
