#pragma once
// Passes once every listed constructor is built (an empty list passes).
#include <vector>

#include "framework/base/buildings/ConstructorBase.h"
#include "framework/base/buildings/DependencyBase.h"

namespace Velmor::Engines::Dravik::Main {

class ConstructorDependency : public Base::DependencyBase {
  REFLECT(ConstructorDependency, DependencyBase)
 public:
  std::vector<Ref<Base::ConstructorBase>> constructors;

  bool Check() override;
};

}  // namespace Velmor::Engines::Dravik::Main
