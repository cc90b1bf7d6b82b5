#pragma once
// A camera zone with a name: the first `zoneMaxCount` entries in the life of the saved game announce it on
// screen. The count is stored under "zone_" + zoneName + "_written".
#include "camera/CameraZone.h"

class OilCameraZone : public CameraZone {
  REFLECT(OilCameraZone, CameraZone)
 public:
  std::string zoneName;
  int zoneMaxCount = 3;

  int zoneNameWriteCount() const;
  void setZoneNameWriteCount(int v);

  void OnTriggerEnter(Collider& other) override;
};
