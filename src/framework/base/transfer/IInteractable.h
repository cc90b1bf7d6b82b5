#pragma once
// Something an interactor can act on with a value. No class of the game implements it.
namespace Velmor::Engines::Dravik::Base {

class IInteractable {
 public:
  virtual ~IInteractable() = default;
  virtual bool Interact(int _value) = 0;
};

}  // namespace Velmor::Engines::Dravik::Base
