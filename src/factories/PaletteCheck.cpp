#include "factories/PaletteCheck.h"

#include "camera/CameraFocusManager.h"
#include "platform/json/FieldJson.h"
#include "platform/log/Log.h"
#include "platform/store/KeyValueStore.h"

namespace {
// The garage on the gate's object, else the scene's first one.
Component* Garage(GameObject* obj) {
  if (!obj) return nullptr;
  if (Component* here = FindComponentByTypeName(*obj, "DrillerGarage")) return here;
  Scene* s = obj->scene();
  if (!s) return nullptr;
  for (Behaviour* b : s->FindObjectsOfType<Behaviour>(true))
    if (Component* g = FindComponentByTypeName(*b->gameObject(), "DrillerGarage")) return g;
  return nullptr;
}
}  // namespace

void PaletteCheck::Complete() {
  isCompleted = true;
  Store::Get().SetInt(kKey, 1);
}

void PaletteCheck::Awake() {
  isCompleted = Store::Get().GetInt(kKey, 0) == 1;
  if (isCompleted) {
    UnlockGarage();
    return;
  }
  StartCoroutine(Check());
}

Routine PaletteCheck::Check() {
  for (;;) {
    co_await WaitForSeconds(1);
    if (!isCompleted) continue;
    UnlockGarage();
    if (GameObject* pad = GarageUnlockObject()) CameraFocusManager::AddUnlockedArea(pad);
    if (Scene* s = gameObject()->scene())
      if (GameObject* look = s->FindIncludingInactive("PetrolLookPoint")) CameraFocusManager::AddUnlockedArea(look);
    co_return;
  }
}

void PaletteCheck::UnlockGarage() {
  Component* garage = Garage(gameObject());
  const TypeInfo* type = garage ? TypeOfObject(garage) : nullptr;
  const MethodInfo* unlock = type ? type->FindMethod("Unlock") : nullptr;
  if (!unlock) {
    Log::Warning("[FACTORIES] {0}: no driller garage to unlock here", gameObject()->path());
    return;
  }
  InvokeMethod(*unlock, garage, 0);
}

GameObject* PaletteCheck::GarageUnlockObject() {
  Component* garage = Garage(gameObject());
  const TypeInfo* type = garage ? TypeOfObject(garage) : nullptr;
  const FieldInfo* f = type ? type->FindField("unlockGameobject") : nullptr;
  if (!f || f->type->kind != FieldKind::ObjectRef) return nullptr;
  return static_cast<Ref<GameObject>*>(FieldAddress(*f, garage))->get();
}

REGISTER_TYPE(PaletteCheck) {}
