/*
 * Adds a limited announcement to the base zone's camera handling, using a stored count.
 */
#include "camera/OilCameraZone.h"

#include "core/GameManager.h"
#include "core/Lazy.h"
#include "platform/physics/Colliders.h"

const StoredKey OilCameraZone::kWrittenKey{"OilCameraZone", "zone name", "zone_", "_written"};

int OilCameraZone::zoneNameWriteCount() const { return _written.get(); }

void OilCameraZone::setZoneNameWriteCount(int v) { _written.set(v); }

void OilCameraZone::OnTriggerEnter(Collider& other) {
  // Comes before the checks, so an unnamed zone or one past its limit still gets its camera
  // handling.
  CameraZone::OnTriggerEnter(other);
  if (!other.CompareTag("Player") || zoneName.empty()) return;
  int written = zoneNameWriteCount();
  // With a limit of 3, counts 0 to 2 announce.
  if (written >= zoneMaxCount) return;
  if (GameManager* gm = Lazy::gameManager.get()) gm->StartCoroutine(gm->Warning(zoneName));
  setZoneNameWriteCount(written + 1);
}

REGISTER_TYPE(OilCameraZone) {
  t.Field("zoneName", &OilCameraZone::zoneName);
  t.Field("zoneMaxCount", &OilCameraZone::zoneMaxCount);
}
