#include "core/CatchUp.h"

#include "platform/scene/StaticState.h"

void CatchUp::Reset() {
  running_ = false;
  seconds_ = 0;
}

// The caught-up seconds are measured against the game time, which starts again with every level load.
REGISTER_STATIC(CatchUp, StaticLifetime::SceneLoad, &CatchUp::Reset);
