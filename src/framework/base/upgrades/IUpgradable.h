#pragma once
// A machine with its own persisted level (0, 1, 2) and a visual variant per level. Upgrade() is called by
// an UpgradeActivator when its constructor is built live; LoadUpgrades() applies the stored level.
namespace Velmor::Engines::Dravik::Base {

class IUpgradable {
 public:
  virtual ~IUpgradable() = default;
  virtual void Upgrade() = 0;
  virtual void LoadUpgrades() = 0;
};

}  // namespace Velmor::Engines::Dravik::Base
