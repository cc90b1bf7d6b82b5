/*
 * Adds a limited number of name announcements to a camera zone. OnTriggerEnter lets the base class
 * do its camera work, then compares the stored count with `zoneMaxCount`: at 3, counts 0, 1 and 2
 * announce.
 */
#include "camera/OilCameraZone.h"

#include "core/GameManager.h"
#include "core/Lazy.h"
#include "platform/physics/Colliders.h"
#include "platform/store/KeyValueStore.h"

namespace {
std::string CountKey(const std::string& zoneName) { return "zone_" + zoneName + "_written"; }
}  // namespace

int OilCameraZone::zoneNameWriteCount() const { return Store::Get().GetInt(CountKey(zoneName), 0); }

void OilCameraZone::setZoneNameWriteCount(int v) { Store::Get().SetInt(CountKey(zoneName), v); }

void OilCameraZone::OnTriggerEnter(Collider& other) {
  CameraZone::OnTriggerEnter(other);
  if (!other.CompareTag("Player") || zoneName.empty()) return;
  int written = zoneNameWriteCount();
  if (written >= zoneMaxCount) return;
  // Runs on the manager because the zone's own coroutines are stopped at every enter and exit,
  // which would cut the pop-up short.
  if (GameManager* gm = Lazy::gameManager.get()) gm->StartCoroutine(gm->Warning(zoneName));
  setZoneNameWriteCount(written + 1);
}

REGISTER_TYPE(OilCameraZone) {
  t.Field("zoneName", &OilCameraZone::zoneName);
  t.Field("zoneMaxCount", &OilCameraZone::zoneMaxCount);
}
