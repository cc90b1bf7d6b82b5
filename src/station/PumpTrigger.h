#pragma once
// One of a pump's two trigger volumes: where the gun is taken (Pick) and where it is plugged into the
// waiting car (Plug). The player uses them by standing in them: on entry, and every frame after while the
// player stays (a player already waiting on the mark when the car arrives gets the gun); pump attendants call
// the same operations.
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

class Pump;

class PumpTrigger : public Behaviour {
  REFLECT(PumpTrigger, Behaviour)
 public:
  enum class ActionType { Plug = 0, Pick = 1 };

  Ref<Pump> owner;
  ActionType actionType = ActionType::Plug;

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void Update() override;
  // Takes the gun into `hand`: only from the holder, with a car waiting and oil in the station.
  bool PickPumpgun(Transform* hand, bool haptic);
  // Plugs a carried gun into the waiting car; the pump starts filling once the gun is in place.
  bool PlugPumpgun(bool haptic);

 private:
  // The player's action on this mark; false while it cannot be done yet.
  bool ActFor(Collider& player);

  Ref<Collider> _standing;  // the player's collider while it is inside
};

template <>
struct EnumNames<PumpTrigger::ActionType> {
  static std::vector<std::string> names() { return {"Plug", "Pick"}; }
};
