#pragma once
// A driller: a truck the player drives over the oil field and deploys into a rig near a petrol hole. The
// rig's hose is carried to the oil tank and plugged into a slot; the tank then pumps the rig dry, and the rig
// turns back into a truck, drives away and takes its hole with it. Its state is saved under the garage's
// name and its number, so deployed and connected rigs come back after a restart.
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Scene.h"

class OilTank;
namespace Velmor::Engines::Dravik::Main {
class ProductCapacityCanvas;
}

// The save record: JSON under storageKey + "_driller".
struct DrillerState {
  REFLECT_RECORD(DrillerState)
  static constexpr const char* kKeySuffix = "_driller";

  Vec3 position{0, 0, 0};
  bool isConstructed = false;
  int connectedSlotId = -1;
  float oilAmount = 100;
  std::string petrolHole = "none";
  float initialAmount = 100;
  std::string storageKey;

  DrillerState() = default;
  // Defaults, then the saved record if there is one (its storageKey member is ignored).
  explicit DrillerState(std::string _storageKey);
  void SetData() const;
};

class Driller : public Behaviour {
  REFLECT(Driller, Behaviour)
 public:
  // The hose's free end: on the player while carried, under a tank slot once connected.
  Ref<Transform> ropeEnd;
  // Shows oil left over initial oil above the rig.
  Ref<Velmor::Engines::Dravik::Main::ProductCapacityCanvas> _productCapacityCanvas;
  DrillerState drillerState;

  // The tank takes `_amount` oil.
  void UseVolume(float _amount);
  // The hose end goes into tank connection `_slotId`, whose node is `_connectionSlot`.
  void Connect(int _slotId, Transform* _connectionSlot);

 protected:
  void ShowOil();
};

// The hose ends the player carries, in the order they were handed over. Added to the player at run time.
class PlayerDrillConnecter : public Behaviour {
  REFLECT(PlayerDrillConnecter, Behaviour)
 public:
  std::vector<Ref<Driller>> drillers;

  void addDriller(Driller* _driller);
  // Each carried hose gets a free slot of `_tank` in turn; once all are in, the component removes itself.
  void Connect(OilTank* _tank);
};
