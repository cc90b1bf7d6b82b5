#pragma once
// The zone trigger placed in scenes.
#include "framework/base/transfer/AllocaterInteractorBase.h"

namespace Velmor::Engines::Dravik::Main {

class AllocaterInteractor : public Base::AllocaterInteractorBase {
  REFLECT(AllocaterInteractor, AllocaterInteractorBase)
};

}  // namespace Velmor::Engines::Dravik::Main
