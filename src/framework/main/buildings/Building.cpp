/*
 * Passes the registered appearDuration, 0.3 unless set otherwise, to the inherited appearing
 * animation.
 */
#include "framework/main/buildings/Building.h"

namespace Velmor::Engines::Dravik::Main {

void Building::Animate() { AppearOver(appearDuration); }

}  // namespace Velmor::Engines::Dravik::Main

using Velmor::Engines::Dravik::Main::Building;
REGISTER_TYPE(Building) { t.Field("appearDuration", &Building::appearDuration); }
