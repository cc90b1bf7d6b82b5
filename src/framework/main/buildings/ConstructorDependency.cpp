#include "framework/main/buildings/ConstructorDependency.h"

namespace Velmor::Engines::Dravik::Main {

bool ConstructorDependency::Check() {
  // A listed constructor that no longer exists (a broken reference) is not built: the dependency holds
  // the constructor back rather than crash.
  for (auto& c : constructors)
    if (!c || !c->isBuilt()) return false;
  return true;
}

}  // namespace Velmor::Engines::Dravik::Main

using Velmor::Engines::Dravik::Main::ConstructorDependency;
REGISTER_TYPE(ConstructorDependency) { t.Field("constructors", &ConstructorDependency::constructors); }
