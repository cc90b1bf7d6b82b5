#pragma once
// A machine at the end of a lane of the robotic arm's production line, as the line drives it
// (RoboticArm::ProductionLineRoutine): the arm keeps the steps, their order and its own waits; the machine
// keeps its parts (way points, lever, pump, oil drop, pallets) and the seconds its pipe level gives each step.
// OutputMachine is the one in the level.
class Transform;

namespace Velmor::Engines::Dravik::Base {
class ProductItem;
}
namespace Velmor::Engines::Dravik::Main {
class ProductDefinition;
}

class IFillingMachine {
 public:
  // The steps whose length the pipe level sets (seconds at the level the machine has when asked).
  enum class Step {
    ToPump,        // from the machine's entry to under the pump
    UntilOilDrops, // under the pump before the oil starts
    OilDrop,       // the oil pours
    ToEnd,         // the full barrel rolls to the lane's end
  };
  // The six points of a barrel's way, in order.
  enum WayPoint { kLaneEntry = 0, kInside, kUnderPump, kLaneEnd, kEdge, kOnPallette, kWayPoints };

  virtual ~IFillingMachine() = default;
  // Lane number, 0 nearest to the arm.
  virtual int LaneIndex() const = 0;
  // All six way points are set up (a barrel has nowhere to go otherwise).
  virtual bool HasBarrelWay() const = 0;
  // The way point, or null when missing.
  virtual Transform* Way(WayPoint point) const = 0;
  virtual float StepSeconds(Step step) = 0;
  // The lever strikes (0.25 s) or swings back to idle (0.3 s).
  virtual void StrikeLever() = 0;
  virtual void LeverBack() = 0;
  // The current pipe's pump plays once.
  virtual void Pump() = 0;
  virtual void PourOil(bool pouring) = 0;
  // A full barrel of the machine's kind in `at`'s world pose, in no parent; null when the machine has no kind.
  virtual Velmor::Engines::Dravik::Base::ProductItem* MakeFullBarrel(Transform* at) = 0;
  // The barrel in the machine is done: it may ask the arm for the next.
  virtual void ReadyForNextBarrel() = 0;
  // A missing or full top pallet gets a new empty one (`pallette`) after it.
  virtual void MakeRoomOnPallettes(Velmor::Engines::Dravik::Main::ProductDefinition* pallette) = 0;
  // Counts the full barrel and puts it on the top pallet, keeping its place there reserved; without a pallet the
  // barrel is destroyed.
  virtual void PlaceFullBarrel(Velmor::Engines::Dravik::Base::ProductItem* full) = 0;
};
