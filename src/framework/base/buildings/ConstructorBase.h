#pragma once
// A place in a building where something can be built. Hidden until its dependencies pass; built by its
// build zone, which stores the completion (the constructor stores nothing). Building creates the optional
// nested building and runs the activators on the constructor's own object.
#include <vector>

#include "framework/base/buildings/ActivatorBase.h"
#include "framework/base/buildings/BuildingBase.h"
#include "framework/base/buildings/DependencyBase.h"
#include "platform/object/Asset.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

namespace Velmor::Engines::Dravik::Base {

class ConstructorBase : public Behaviour {
  REFLECT(ConstructorBase, Behaviour)
 public:
  // Set by Init.
  Ref<BuildingBase> ownerBuilding;
  // A BuildingBase template created under the constructor when it is built (may be empty).
  TemplateRef constructionPrefab;
  // The build zone accepts the player only while this is set.
  bool available = false;
  // Replaced at Init by the components on the constructor's own object, in component order.
  std::vector<Ref<DependencyBase>> dependencies;
  std::vector<Ref<ActivatorBase>> activators;

  virtual void Init(BuildingBase* _owner);
  // Shows the constructor's object exactly when its dependencies pass.
  virtual void Refresh();
  virtual bool checkDependencies();
  // Called only by build zones: _animate when the player has just completed the zone, false when a stored
  // completion is replayed at load.
  virtual void Build(bool _animate);

  bool isBuilt() const { return mIsBuilt; }

 protected:
  // True when no dependency fails (none: true).
  bool DependenciesPass() const;
  // The first two steps of Build: mark built, create and initialise the nested building.
  void BuildConstruction(bool _animate);
  void RunActivators(bool _animate);

  bool mIsBuilt = false;
};

}  // namespace Velmor::Engines::Dravik::Base
