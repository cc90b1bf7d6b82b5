#pragma once
// Stat upgrades: an item of an Upgrader is a persisted level with one price step per level. Raising the
// level calls a level method by name on the marked components of the scene; the call is replayed at start.
#include <memory>
#include <string>
#include <vector>

#include "core/StoredValue.h"
#include "platform/object/Asset.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

namespace Velmor::Engines::Dravik::Main {

class Upgrader;
struct UpgradeItem;

// One purchasable step (from level L to L + 1).
struct UpgradeItemInfo {
  REFLECT_RECORD(UpgradeItemInfo)
  std::string infoTitle;
  Sprite icon;  // optional: replaces the item's icon while this step is offered
  int price = 0;        // 0: free
  int rewardPrice = -1;  // through the rewarded button; -1: no rewarded option
};

// Which level method an item drives: `method` (one int, the level) on components of class `type` whose
// own class carries the configurable marker, on the objects `gameObjectName` picks.
struct MethodItemConfig {
  REFLECT_RECORD(MethodItemConfig)
  // Empty: any object; with "/": a scene path; otherwise an object name.
  std::string gameObjectName;
  std::string type;  // class name without namespace
  std::string method;

  // Calls the method with the item's current level on every matching component; `_shopRoot` is not used.
  void Execute(GameObject* _shopRoot, UpgradeItem* _upgradeItem) const;
  bool checkGameObject(GameObject* _go) const;
};

struct UpgradeItem {
  REFLECT_RECORD(UpgradeItem)
  virtual ~UpgradeItem() = default;

  std::string id;  // the item's name within its upgrader; part of the key
  std::string title;
  Sprite icon;
  // Levels run 0..infos.size(); infos[L] describes the step from L to L + 1.
  std::vector<UpgradeItemInfo> infos;
  MethodItemConfig methodConfig;
  // Set by SetStorageKey: <shop key>_<upgrader object name>_<id>
  std::string storageKey;
  Ref<Upgrader> ownerUpgrader;

  // Composes the key and, for a level above 0, applies it (restores the stat at start).
  virtual void SetStorageKey(Upgrader* _ownerUpgrader);
  // Persisted under storageKey + "_upgrade_level", 0 when missing, at most the number of steps.
  static const StoredKey kLevelKey;
  virtual int currentLevel() const;
  // Stores the level and, above 0, applies it.
  virtual void setCurrentLevel(int v);
  // The step on offer; null at the top level.
  virtual const UpgradeItemInfo* info() const;

 private:
  void Apply();
  // Made for the key as composed (items are records, copied while the level loads).
  StoredInt& level() const;
  mutable std::shared_ptr<StoredInt> _level;
  mutable std::string _levelKeyBase;
};

}  // namespace Velmor::Engines::Dravik::Main
