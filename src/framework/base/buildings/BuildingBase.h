#pragma once
// A building of the world's tree. Buildings lend their storage keys to everything inside them, initialise
// the constructors below them and switch their own scripts and colliders off while they appear.
#include <string>
#include <vector>

#include "platform/physics/Colliders.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

namespace Velmor::Engines::Dravik::Base {

class BuildingBase : public Behaviour {
  REFLECT(BuildingBase, Behaviour)
 public:
  struct CachedBehaviour {
    Ref<Behaviour> behaviour;
    bool enabled = false;
  };
  struct CachedCollider {
    Ref<Collider> collider;
    bool enabled = false;
  };

  // The building that owns this one; null for the root building.
  Ref<BuildingBase> owner;
  // Scripts and colliders found below the building at Init (active objects only; constructors, renderers,
  // bodies and particle systems are not scripts), with their enabled flags at that moment.
  std::vector<CachedBehaviour> cachedActivities;
  std::vector<CachedCollider> cachedColliders;

  // Called once: by Floors for the root, by a constructor's Build for a nested building.
  virtual void Init(BuildingBase* _owner, std::string _name, bool _animate);
  virtual void Animate();
  // Refresh() on every constructor below, inactive ones and those of nested buildings included.
  virtual void RefreshConstructors();
  // Every constructor below becomes available; cached scripts and colliders get (their flag at Init && _state).
  void SetActivities(bool _state);

  // Own object name without an owner, else the owner's key + "_" + the object name; computed on every read.
  std::string storageKey() const;

 protected:
  // The appear animation: off, scale from zero to one over `seconds`, then back on.
  void AppearOver(float seconds);
};

}  // namespace Velmor::Engines::Dravik::Base
