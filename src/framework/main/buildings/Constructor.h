#pragma once
// Constructors of the level. Constructor adds the one-time camera focus when it is revealed;
// IndexedConstructor numbers the output machine it builds; UpgradeConstructor raises its upgrade only when
// bought live (the upgradable restores its own level at load).
#include <string>

#include "core/StoredValue.h"
#include "framework/base/buildings/ConstructorBase.h"

namespace Velmor::Engines::Dravik::Main {

class Constructor : public Base::ConstructorBase {
  REFLECT(Constructor, ConstructorBase)
 public:
  // Revealing the constructor focuses the camera on it once in the life of the saved game.
  bool focusWhenUnlocked = true;
  // Whether all dependencies passed at Init; not updated afterwards.
  bool isVisible = false;

  void Init(Base::BuildingBase* _owner) override;
  bool checkDependencies() override;

  // <owner building key>_<object name>_focused
  std::string focusedKey() const;

 protected:
  // Persisted: 1 under focusedKey() once the unlock focus was requested.
  static const StoredKey kFocusedKey;
  bool isCameraFocused() const;
  void setIsCameraFocused(bool v);

 private:
  mutable StoredInt _focused{kFocusedKey, Stored::Given(this, [this] { return focusedBase(); }), 0, Stored::Flag()};
  std::string focusedBase() const;
};

class IndexedConstructor : public Constructor {
  REFLECT(IndexedConstructor, Constructor)
 public:
  int machineIndex = 0;

  void Build(bool _animate) override;
};

class UpgradeConstructor : public Constructor {
  REFLECT(UpgradeConstructor, Constructor)
 public:
  void Build(bool _animate) override;
};

}  // namespace Velmor::Engines::Dravik::Main
