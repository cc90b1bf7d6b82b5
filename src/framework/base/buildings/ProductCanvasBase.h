#pragma once
// World-space indicators over containers and machines: a count/capacity label and progress rings.
#include <utility>
#include <vector>

#include "framework/base/products/ProductDefinitionBase.h"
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

  // Shows the kind's icon.
  virtual void SetProductDefiniton(ProductDefinitionBase* _definiton);
  // "count/capacity"; with hideMaxCap a bare count in black, or a red "FULL" without the icon once full.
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

  // The running rings, one per container object, in the order they were started.
  std::vector<std::pair<Ref<GameObject>, Ref<Image>>> containersDict;
};

}  // namespace Velmor::Engines::Dravik::Base
