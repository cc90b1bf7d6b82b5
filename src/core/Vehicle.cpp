#include "core/Vehicle.h"

#include "platform/scene/StaticState.h"

// Raw pointers into the level: they must not outlive it.
REGISTER_STATIC(Vehicles, StaticLifetime::SceneLoad, &Vehicles::Reset);
