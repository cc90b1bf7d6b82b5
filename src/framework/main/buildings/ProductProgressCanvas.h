#pragma once
// Radial progress rings, one per container being served, nested: each new ring is a copy of the ring template
// 10 % of the template's size larger than the one before. Template: content/templates/ui/ProductProgressCanvas.json.
#include "framework/base/buildings/ProductCanvasBase.h"

namespace Velmor::Engines::Dravik::Main {

class ProductProgressCanvas : public Base::ProductProgressCanvasBase {
  REFLECT(ProductProgressCanvas, ProductProgressCanvasBase)
 public:
  void SetProductDefiniton(Base::ProductDefinitionBase* _definiton) override;
  // Fills the container's ring from where it stands (0 for a restarted ring) to 1 over `_duration`, linear,
  // then removes it.
  void StartProgress(GameObject* _container, float _duration) override;
  void StopProgress(GameObject* _container, bool anim) override;

 private:
  void RemoveRing(size_t index);
};

}  // namespace Velmor::Engines::Dravik::Main
