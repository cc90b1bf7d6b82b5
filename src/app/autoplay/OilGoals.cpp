#include "app/autoplay/OilGoals.h"

#include "app/AutoplayOil.h"
#include "core/Vehicle.h"
#include "oil/OilTank.h"
#include "platform/scene/Scene.h"

namespace autoplay {

GameObject* DrillerPadGoals::Propose(const GoalContext& ctx) {
  // A full tank takes nothing from a new rig: the trip would be for nothing.
  OilTank* tank = ctx.scene.FindObjectOfType<OilTank>();
  if (tank && tank->GetRemainingVolume() <= 0) return nullptr;
  if (urgent_ && (!tank || tank->_currentVolume() >= kUrgentShare * tank->maxVolume)) return nullptr;
  GameObject* pad = AutoplayOil::FreeDrillerPad();
  return pad && pad != ctx.skip ? pad : nullptr;
}

int DrillerPadGoals::Progress(GameObject& target, Player&) const { return AutoplayOil::PadProgress(&target); }

bool DrillerPadGoals::Finished(GameObject& target, Player&) const {
  return Vehicles::driven != nullptr || AutoplayOil::FreeDrillerPad() != &target;
}

}  // namespace autoplay
