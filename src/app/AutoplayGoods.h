#pragma once
// The factories as the bot's forklift sees them: where green barrels go (the tire factory's bay, the plastic
// line's hole), which factory pallet stacks hold a full pallet worth a trip, and the goods drop that takes
// their rolls or tires. Read from the scene each time; nothing is kept.
#include "framework/base/products/ProductDefinitionBase.h"

class GameObject;
class Scene;

namespace AutoplayGoods {

// The zone green barrels go to now: of the plastic line's hole (while it holds fewer than 24) and the tire
// factory's bay (while its tank takes a barrel), the one with the smaller stock for its size; null when none
// takes any.
GameObject* GreenBarrelZone(Scene* scene);

// A factory's pallet stack whose bottom pallet is full, with the point to line up at before driving in; only
// while the goods drop for it has room for all the forks can lift.
struct Pickup {
  GameObject* stack = nullptr;
  GameObject* approach = nullptr;
};
Pickup LoadedFactory(Scene* scene, int forksCapacity);

// The goods drop ("DropZonePlastic") that hands out `kind` to the player, while it has room for `room` more.
GameObject* GoodsDrop(Scene* scene, const Velmor::Engines::Dravik::Base::ProductDefinitionBase* kind, int room);

// A factory stands nearly idle (its stock below a tenth of what it holds) while a machine's pallet of the
// barrels it takes waits: a forklift run is worth more than collecting money then.
bool FactoryStarving(Scene* scene);

// Whether `kind` is made by one of the factories (a tire or a roll).
bool IsGoods(Scene* scene, const Velmor::Engines::Dravik::Base::ProductDefinitionBase* kind);

}  // namespace AutoplayGoods
