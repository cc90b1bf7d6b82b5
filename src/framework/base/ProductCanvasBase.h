#pragma once
// World-space indicators over containers and machines: a count/capacity label and progress rings.
#include <utility>
#include <vector>

#include "framework/base/ProductDefinitionBase.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Velmor::Engines::Dravik::Base {

class ProductCapacityCanvasBase : public Behaviour {
  REFLECT(ProductCapacityCanvasBase, Behaviour)
 public:
  Ref<Image> productImage;
  Ref<Text> capacityText;
  bool hideMaxCap = false;

  virtual void SetProductDefiniton(ProductDefinitionBase* _definiton);
  virtual void SetText(int _products, int _capacity);
};

class ProductProgressCanvasBase : public Behaviour {
  REFLECT(ProductProgressCanvasBase, Behaviour)
 public:
  Ref<Image> productImage;
  Ref<Image> progressImage;  // the ring template

  virtual void SetProductDefiniton(ProductDefinitionBase*) {}
  virtual void StartProgress(GameObject*, float) {}
  virtual void StopProgress(GameObject*, bool) {}

 protected:
  // The running rings, one per container object.
  std::vector<std::pair<Ref<GameObject>, Ref<Image>>> containersDict;
};

}  // namespace Velmor::Engines::Dravik::Base
