#include "core/Lazy.h"

#include "platform/scene/StaticState.h"

// References into the level: the next level's components write them again when they wake.
REGISTER_STATIC(Lazy, StaticLifetime::SceneLoad, &Lazy::Reset);
