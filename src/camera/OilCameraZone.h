#pragma once
// A camera zone with a name: the first `zoneMaxCount` entries in the life of the saved game announce it on
// screen. The count is stored under "zone_" + zoneName + "_written".
#include "camera/CameraZone.h"
#include "core/StoredValue.h"

class OilCameraZone : public CameraZone {
  REFLECT(OilCameraZone, CameraZone)
 public:
  std::string zoneName;
  int zoneMaxCount = 3;

  static const StoredKey kWrittenKey;
  int zoneNameWriteCount() const;
  void setZoneNameWriteCount(int v);

  void OnTriggerEnter(Collider& other) override;

 private:
  mutable StoredInt _written{kWrittenKey, Stored::Given(this, [this] { return zoneName; }), 0,
                             Stored::AtLeast(0, "a count")};
};
