#include "app/StaticState.h"

#include "core/Lazy.h"
#include "core/Vehicle.h"
#include "oil/OilTank.h"
#include "platform/input/Input.h"
#include "services/Analytics.h"
#include "services/MyAdManager.h"

void ResetStatics() {
  Lazy::Reset();
  Vehicles::Reset();
  OilConnectionCheck::isCompleted = false;
  Input::Reset();
  MyAdManager::Reset();
  ServicesInitializerState::setAppReady(false);
}
