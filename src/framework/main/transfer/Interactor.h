#pragma once
// A general hook for an object the player can interact with. No class of the game derives from it:
// Init only remembers the object, Activate and SetValue do nothing.
#include "framework/base/transfer/IInteractable.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

namespace Velmor::Engines::Dravik::Main {

class Interactor : public Behaviour {
  REFLECT(Interactor, Behaviour)
 public:
  // The component implementing IInteractable, when one is set.
  Ref<Component> interactable;
  Ref<GameObject> interactableObject;

  virtual void Init(GameObject* _interactableObject) { interactableObject = _interactableObject; }
  virtual void Activate(bool) {}
  virtual void SetValue(int) {}
};

}  // namespace Velmor::Engines::Dravik::Main
