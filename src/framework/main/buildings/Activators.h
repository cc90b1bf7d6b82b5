#pragma once
// The activators a constructor runs: Prepare(false) when it is initialised, Activate(true, _animate) when it
// is built.
//   GameObjectActivator             objects follow the state (hidden at init, shown when built)
//   GameObjectActivationController  activateObjects shown and deactivateObjects hidden when built, the
//                                   reverse at init; the arguments are ignored
//   EventActivator                  the construction report (log, counter, analytics, interstitial), only
//                                   when built live
//   UpgradeActivator                Upgrade() on the nearest upgradable on or above its object
#include <vector>

#include "framework/base/buildings/ActivatorBase.h"

namespace Velmor::Engines::Dravik::Main {

class GameObjectActivator : public Base::ActivatorBase {
  REFLECT(GameObjectActivator, ActivatorBase)
 public:
  std::vector<Ref<GameObject>> objects;

  void Activate(bool _state, bool _animate) override;
  void Prepare(bool _state) override;
};

class GameObjectActivationController : public Base::ActivatorBase {
  REFLECT(GameObjectActivationController, ActivatorBase)
 public:
  std::vector<Ref<GameObject>> activateObjects;
  std::vector<Ref<GameObject>> deactivateObjects;

  void Activate(bool _state, bool _animate) override;
  void Prepare(bool _state) override;
};

class EventActivator : public Base::ActivatorBase {
  REFLECT(EventActivator, ActivatorBase)
 public:
  void Activate(bool _state, bool _animate) override;
  void Prepare(bool _state) override;
};

class UpgradeActivator : public Base::ActivatorBase {
  REFLECT(UpgradeActivator, ActivatorBase)
 public:
  void Activate(bool _state, bool _animate) override;
  void Prepare(bool _state) override;
};

}  // namespace Velmor::Engines::Dravik::Main
