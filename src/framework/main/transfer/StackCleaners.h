#pragma once
// Volumes that empty what the player carries when the player walks out of them: a trash bin, or an area whose
// products must not leave it.
#include "platform/physics/Colliders.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

namespace Velmor::Engines::Dravik::Main {

// Empties the stack of the game's player (Lazy::player) when a "Player" collider leaves.
class PlayerProductStackerCleaner : public Behaviour {
  REFLECT(PlayerProductStackerCleaner, Behaviour)
 public:
  void OnTriggerExit(Collider& other) override;
};

}  // namespace Velmor::Engines::Dravik::Main

// Empties the container on the leaving "Player" collider's own object.
class PlayerProductContainerCleaner : public Behaviour {
  REFLECT(PlayerProductContainerCleaner, Behaviour)
 public:
  void OnTriggerExit(Collider& other) override;
};

// A cleaner the size of its shop's floor plus half a unit on each side: whatever the player carries out of
// the shop is gone. Without a shop rectangle above it, it keeps whatever volume it has.
class WallsProductStackerCleaner : public Velmor::Engines::Dravik::Main::PlayerProductStackerCleaner {
  REFLECT(WallsProductStackerCleaner, PlayerProductStackerCleaner)
 public:
  void Start() override;
};
