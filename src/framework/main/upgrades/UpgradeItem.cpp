/*
 * Turns a stored upgrade level into method calls on scene components. SetStorageKey comes first,
 * since it supplies both the owner and the key that level() binds its stored value to. From then
 * on a level above 0, restored or newly bought, goes through Apply to MethodItemConfig::Execute,
 * which picks the components and passes them the level.
 */
#include "framework/main/upgrades/UpgradeItem.h"

#include "framework/main/upgrades/Upgrader.h"
#include "platform/log/Log.h"

namespace Velmor::Engines::Dravik::Main {

void UpgradeItem::SetStorageKey(Upgrader* _ownerUpgrader) {
  ownerUpgrader = _ownerUpgrader;
  if (!_ownerUpgrader) return;
  std::string key = _ownerUpgrader->gameObject()->name + "_" + id;
  // A shop key "shop1", an upgrader object "Stats" and an id "speed" give "shop1_Stats_speed".
  // Renaming the object or the id therefore leaves the saved level behind under the old key.
  if (Shop* shop = _ownerUpgrader->ownerShop.get()) key = shop->storageKey() + "_" + key;
  storageKey = key;
  if (currentLevel() > 0) Apply();
}

const StoredKey UpgradeItem::kLevelKey{"UpgradeItem", "shop key_upgrader_id", "", "_upgrade_level"};

StoredInt& UpgradeItem::level() const {
  // A copied item shares the _level pointer with its source. Comparing the key it was made for
  // gives the copy its own value once its key differs.
  if (!_level || _levelKeyBase != storageKey) {
    std::string base = storageKey;
    // The upper limit is fixed here, so infos must be filled before the level is first read.
    int steps = static_cast<int>(infos.size());
    // The lambda holds its own copy of the key, because the item may be copied or moved while the
    // stored value lives on.
    _level = std::make_shared<StoredInt>(kLevelKey, Stored::Given(ownerUpgrader.get(), [base] { return base; }), 0,
                                         Stored::Between(0, steps, "the item's steps"));
    _levelKeyBase = storageKey;
  }
  return *_level;
}

int UpgradeItem::currentLevel() const { return level().get(); }

void UpgradeItem::setCurrentLevel(int v) {
  level().set(v);
  if (v > 0) Apply();
}

const UpgradeItemInfo* UpgradeItem::info() const {
  int level = currentLevel();
  // With three steps, level 2 offers infos[2] and level 3 has nothing left to buy.
  return level < static_cast<int>(infos.size()) ? &infos[static_cast<size_t>(level)] : nullptr;
}

void UpgradeItem::Apply() {
  Upgrader* u = ownerUpgrader.get();
  Shop* shop = u ? u->ownerShop.get() : nullptr;
  methodConfig.Execute(shop ? shop->gameObject() : nullptr, this);
}

void MethodItemConfig::Execute(GameObject*, UpgradeItem* _upgradeItem) const {
  Scene* scene = Scene::current();
  if (!scene || !_upgradeItem) return;
  // Collected first: a level method may create or destroy objects.
  std::vector<Ref<Behaviour>> targets;
  std::vector<const MethodInfo*> methods;
  for (Behaviour* b : scene->FindObjectsOfType<Behaviour>(true)) {
    const TypeInfo* t = TypeOfObject(b);
    // The marker counts on the component's own class only; its inherited methods count.
    if (!t || !t->configurable || t->name != type || !checkGameObject(b->gameObject())) continue;
    const MethodInfo* m = t->FindMethod(method);
    if (!m || !m->takesInt) continue;
    // Both lists grow together, so index i names a component and its method. The Ref lets the loop
    // below skip a component that an earlier call destroyed.
    targets.emplace_back(b);
    methods.push_back(m);
  }
  for (size_t i = 0; i < targets.size(); ++i)
    if (Behaviour* b = targets[i].get()) InvokeMethod(*methods[i], b, _upgradeItem->currentLevel());
}

bool MethodItemConfig::checkGameObject(GameObject* _go) const {
  if (gameObjectName.empty()) return true;
  if (!_go) return false;
  // A path must lead to this very object, so one of the same name elsewhere does not match; a
  // plain name matches every object that bears it.
  if (gameObjectName.find('/') != std::string::npos) return _go->scene() && _go->scene()->Find(gameObjectName) == _go;
  return _go->name == gameObjectName;
}

}  // namespace Velmor::Engines::Dravik::Main

using Velmor::Engines::Dravik::Main::MethodItemConfig;
using Velmor::Engines::Dravik::Main::UpgradeItem;
using Velmor::Engines::Dravik::Main::UpgradeItemInfo;
REGISTER_RECORD(UpgradeItemInfo) {
  t.Field("infoTitle", &UpgradeItemInfo::infoTitle);
  t.Field("icon", &UpgradeItemInfo::icon);
  t.Field("price", &UpgradeItemInfo::price);
  t.Field("rewardPrice", &UpgradeItemInfo::rewardPrice);
}
REGISTER_RECORD(MethodItemConfig) {
  t.Field("gameObjectName", &MethodItemConfig::gameObjectName);
  t.Field("type", &MethodItemConfig::type);
  t.Field("method", &MethodItemConfig::method);
}
REGISTER_RECORD(UpgradeItem) {
  t.Field("id", &UpgradeItem::id);
  t.Field("title", &UpgradeItem::title);
  t.Field("icon", &UpgradeItem::icon);
  t.Field("infos", &UpgradeItem::infos);
  t.Field("methodConfig", &UpgradeItem::methodConfig);
}
