/*
 * Puts seven process-wide holders back to their starting state in one pass, with a single
 * argument-free Reset call for each.
 */
#include "app/StaticState.h"

#include "core/Lazy.h"
#include "core/Vehicle.h"
#include "platform/display/Screen.h"
#include "platform/input/Input.h"
#include "platform/services/Review.h"
#include "services/Analytics.h"
#include "services/MyAdManager.h"

void ResetStatics() {
  Lazy::Reset();
  Vehicles::Reset();
  Input::Reset();
  MyAdManager::Reset();
  Analytics::Reset();
  Review::Reset();
  Screen::Reset();
}
