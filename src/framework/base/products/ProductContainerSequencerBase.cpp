/*
 * Finds the container beside a layout and passes stack changes on to whatever carries it. Layouts
 * derived from this class supply the capacity and the placement.
 */
#include "framework/base/products/ProductContainerSequencerBase.h"

#include "framework/base/products/IStacker.h"
#include "framework/base/products/ProductContainerBase.h"

namespace Velmor::Engines::Dravik::Base {

ProductContainerBase* ProductContainerSequencerBase::container() {
  if (!mContainer) mContainer = GetComponent<ProductContainerBase>();
  return mContainer.get();
}

void ProductContainerSequencerBase::setContainer(ProductContainerBase* c) { mContainer = c; }

void ProductContainerSequencerBase::TellStacker() {
  // IStacker is a plain interface, so components are cast to test for it; only the first match is
  // told.
  for (auto& c : gameObject()->components())
    if (auto* stacker = dynamic_cast<IStacker*>(c.get())) {
      stacker->SetStackState(container());
      return;
    }
}

}  // namespace Velmor::Engines::Dravik::Base

using Velmor::Engines::Dravik::Base::ProductContainerSequencerBase;
REGISTER_TYPE(ProductContainerSequencerBase) {}
