#include "app/StaticState.h"

#include "camera/CameraZone.h"
#include "core/Lazy.h"
#include "core/UnlockRequests.h"
#include "core/Vehicle.h"
#include "platform/input/Input.h"
#include "services/Analytics.h"
#include "services/MyAdManager.h"

void ResetStatics() {
  Lazy::Reset();
  Vehicles::Reset();
  UnlockRequests::Reset();
  CameraZone::Reset();
  Input::Reset();
  MyAdManager::Reset();
  ServicesInitializerState::setAppReady(false);
}
