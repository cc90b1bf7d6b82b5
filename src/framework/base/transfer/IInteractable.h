#pragma once
// Something an interactor can act on with a value. Nothing in the game implements it so far.
namespace Velmor::Engines::Dravik::Base {

class IInteractable {
 public:
  virtual ~IInteractable() = default;
  virtual bool Interact(int _value) = 0;
};

}  // namespace Velmor::Engines::Dravik::Base
