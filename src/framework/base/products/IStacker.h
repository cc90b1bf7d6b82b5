#pragma once
// Anything that carries a stack and shows it (the player, workers).
namespace Velmor::Engines::Dravik::Base {

class ProductContainerBase;

class IStacker {
 public:
  virtual ~IStacker() = default;
  // Called by a layout after it has placed the items of `_container`.
  virtual void SetStackState(ProductContainerBase* _container) = 0;
};

}  // namespace Velmor::Engines::Dravik::Base
