#pragma once
// A container's layout: owns its capacity and decides where each item stands and how it gets there.
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

namespace Velmor::Engines::Dravik::Base {

class ProductContainerBase;

class ProductContainerSequencerBase : public Behaviour {
  REFLECT(ProductContainerSequencerBase, Behaviour)
 public:
  // The container on the same object, looked up once and cached.
  ProductContainerBase* container();
  void setContainer(ProductContainerBase* c);

  virtual int GetCapacity() { return 0; }
  virtual void SetCapacity(int) {}
  // Moves the container's items to their places; called by the container after every change.
  virtual void Reorder() {}

 protected:
  // Tells the stacker on this object (the player, a worker), if any, that the stack changed.
  void TellStacker();

  Ref<ProductContainerBase> mContainer;
};

}  // namespace Velmor::Engines::Dravik::Base
