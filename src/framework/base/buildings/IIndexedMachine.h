#pragma once
// A machine that takes its number from the constructor that builds it (an output machine's lane): the
// framework's IndexedConstructor numbers it without knowing the factories.
namespace Velmor::Engines::Dravik::Base {

class IIndexedMachine {
 public:
  virtual ~IIndexedMachine() = default;
  virtual void SetMachineIndex(int index) = 0;
};

}  // namespace Velmor::Engines::Dravik::Base
