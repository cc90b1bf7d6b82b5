#pragma once
// The factories as the bot's forklift sees them: where green barrels go (the tire factory's bay, the plastic
// line's hole, else the harbour), which factory pallet stacks hold a full pallet worth a trip, and where their
// rolls or tires go (the harbour's drop zone while it has room for the load, else the goods drop). Read from the
// scene each time; nothing is kept.
#include "framework/base/products/ProductDefinitionBase.h"

class ForkliftHolder;
class GameObject;
class Scene;

namespace AutoplayGoods {

// The zone green barrels go to now: of the plastic line's hole (while it holds fewer than 24) and the tire
// factory's bay (while its tank takes a barrel), the one with the smaller stock for its size; null when none
// takes any.
GameObject* GreenBarrelZone(Scene* scene);

// A factory's pallet stack whose bottom pallet is full, with the point to line up at before driving in; only
// while the harbour or the goods drop for it has room for all the forks can lift.
struct Pickup {
  GameObject* stack = nullptr;
  GameObject* approach = nullptr;
};
Pickup LoadedFactory(Scene* scene, const ForkliftHolder* forks, int forksCapacity);

// The goods drop ("DropZonePlastic") that hands out `kind` to the player, while it has room for `room` more.
GameObject* GoodsDrop(Scene* scene, const Velmor::Engines::Dravik::Base::ProductDefinitionBase* kind, int room);

// The harbour crane's drop zone ("HarbourDropZone"), while the forks unload `kind` there and it has room for
// `room` more; null otherwise. The forks' goods and spare green barrels go there, so ships load a mix.
GameObject* HarbourDrop(Scene* scene, const ForkliftHolder* forks,
                        const Velmor::Engines::Dravik::Base::ProductDefinitionBase* kind, int room);

// Where the forks take a pallet of factory goods of `kind` (`room` of them): the harbour, else the goods drop.
GameObject* GoodsDestination(Scene* scene, const ForkliftHolder* forks,
                             const Velmor::Engines::Dravik::Base::ProductDefinitionBase* kind, int room);

// A factory stands nearly idle (its stock below a tenth of what it holds) while a machine's pallet of the
// barrels it takes waits: a forklift run is worth more than collecting money then.
bool FactoryStarving(Scene* scene);

// A ship is parked at the harbour with almost nothing in the crane's drop zone (fewer than kShipHungry): the
// forks take green barrels there first, and a green pallet before a fuel one while the station has oil.
constexpr int kShipHungry = 3;
bool ShipWaiting(Scene* scene);

// Whether `kind` is made by one of the factories (a tire or a roll).
bool IsGoods(Scene* scene, const Velmor::Engines::Dravik::Base::ProductDefinitionBase* kind);

}  // namespace AutoplayGoods
