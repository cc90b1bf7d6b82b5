#pragma once
// Creates the root building of the world when the scene starts: the first shop template, at its own
// placement, initialised under the template's name (which therefore starts every storage key).
#include <string>
#include <vector>

#include "platform/object/Asset.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Scene.h"

namespace Velmor::Engines::Dravik::Main {

class Floors : public Behaviour {
  REFLECT(Floors, Behaviour)
 public:
  // ShopBase templates; only the first is used.
  std::vector<TemplateRef> shops;

  void Start() override;

  // A template file's name without its folder ("areas/OilShop" -> "OilShop"); a live object's own name.
  static std::string TemplateName(const TemplateRef& t);

 private:
  // Once the saved world stands (the end of the first frame): the counted constructions standing are what the
  // construction counter must say; a damaged counter is put right, with a warning.
  Routine CheckConstructionCount(Ref<GameObject> root);
};

}  // namespace Velmor::Engines::Dravik::Main
