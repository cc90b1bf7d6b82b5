#include "app/autoplay/OilGoals.h"

#include "app/AutoplayOil.h"
#include "core/Vehicle.h"

namespace autoplay {

GameObject* DrillerPadGoals::Propose(const GoalContext& ctx) {
  GameObject* pad = AutoplayOil::FreeDrillerPad();
  return pad && pad != ctx.skip ? pad : nullptr;
}

int DrillerPadGoals::Progress(GameObject& target, Player&) const { return AutoplayOil::PadProgress(&target); }

bool DrillerPadGoals::Finished(GameObject& target, Player&) const {
  return Vehicles::driven != nullptr || AutoplayOil::FreeDrillerPad() != &target;
}

}  // namespace autoplay
